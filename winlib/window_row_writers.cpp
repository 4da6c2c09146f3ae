// One line of text into one row of a window, placed by an alignment code or
// at a column, cut at the row's end.
#include <algorithm>
#include <array>
#include <cstddef>

#include "winlib/cell_colors.h"
#include "winlib/centering.h"
#include "winlib/color_markup.h"
#include "winlib/row_writer.h"
#include "winlib/window_geometry.h"
#include <textwin/window.h>

namespace textwin {

namespace {

constexpr unsigned char shade_character = 176;
constexpr unsigned char shade_attribute = 14;  // yellow on black
constexpr unsigned char shade_byte = 255;

// Cells left free before the text; -1 when the text is not to be written at
// all (a column at or past the rectangle's right edge).
int lead_of(const text_window& window, int alignment, int text_width, int length)
{
    switch (alignment) {
    case WIN_PAD:
    case WIN_LEFT:
        return 0;
    case WIN_RIGHT:
        return length < text_width ? text_width - length : 0;
    case WIN_CENTER:
        return centered_lead(text_width, length);
    default:
        if (alignment >= window.right) {
            return -1;
        }
        // Column 0 and negative columns start where WIN_LEFT does.
        return alignment > 0 ? alignment : 0;
    }
}

// The colours of the text being written. On a monochrome window they are
// mapped again at each code and at each slash pair that opens none. Passed
// by value, so that the reading loop keeps them in registers.
struct row_colors {
    int background;
    int foreground;
};

row_colors mapped(text_window* window, row_colors colors)
{
    if (window->display != DISPLAY_MONO) {
        return colors;
    }
    auto background = static_cast<std::int16_t>(colors.background);
    auto foreground = static_cast<std::int16_t>(colors.foreground);
    win_mono_colors(window, &background, &foreground);
    return {background, foreground};
}

// The text once read: runs of bytes of the text that each take one cell,
// with the colours they are written in.
struct text_run {
    const char* bytes;
    int length;
    row_colors colors;
};

struct read_text {
    std::array<text_run, widest_row> runs;
    int run_count = 0;
    int length = 0;  // cells, at most the row's width
    row_colors final_colors{};
};

// Bytes that need a closer look: the end of the text, the skipped control
// bytes and the slash that may open a code.
constexpr std::array<bool, 256> make_special_bytes()
{
    std::array<bool, 256> special{};
    for (std::size_t byte = 0; byte < special.size(); ++byte) {
        special[byte] = is_skipped_byte(static_cast<unsigned char>(byte));
    }
    special[0] = true;
    special['/'] = true;
    return special;
}

constexpr std::array<bool, 256> special_bytes = make_special_bytes();

// One reading of the text gives both its visible length, which the
// alignment needs, and its cells; it stops once `width` cells are read.
// Ordinary bytes are only stepped over here and copied once, when placed:
// this runs for every progress line of a conversion.
void read_row_text(text_window* window, const char* text, bool markup, int width, row_colors colors,
                   read_text& out)
{
    int length = 0;
    int run_count = 0;
    std::size_t at = 0;
    while (length < width) {
        const std::size_t start = at;
        const auto room = static_cast<std::size_t>(width - length);
        while (at - start < room && !special_bytes[static_cast<unsigned char>(text[at])]) {
            ++at;
        }
        if (at > start) {
            const auto run = static_cast<int>(at - start);
            out.runs[static_cast<std::size_t>(run_count++)] = {text + start, run, colors};
            length += run;
            continue;
        }
        if (text[at] == '\0') {
            break;
        }
        const text_piece piece = read_text_piece(text + at, markup);
        at += static_cast<std::size_t>(piece.length);
        if (piece.kind == text_piece_kind::skipped) {
            continue;
        }
        if (piece.kind == text_piece_kind::color_code) {
            colors = mapped(window, {colors.background, piece.value});
            continue;
        }
        // A slash that takes a cell: alone, unread markup, or the first of a
        // pair that opens no code, after which the colours are mapped again.
        out.runs[static_cast<std::size_t>(run_count++)] = {text + start, 1, colors};
        ++length;
        if (piece.kind == text_piece_kind::no_code_slash) {
            colors = mapped(window, colors);
        }
    }
    out.run_count = run_count;
    out.length = length;
    out.final_colors = colors;
}

// Puts `count` bytes of a run into the row from `cell` on.
template <bool shade> void put_run(const text_run& run, int count, unsigned char* cell)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(run.bytes);
    if (!shade && run.colors.background != -1 && run.colors.foreground != -1) {
        // Both colours given: the old attribute plays no part.
        const unsigned char attribute =
            full_attribute(run.colors.background, run.colors.foreground);
        for (int i = 0; i < count; ++i, cell += 2) {
            cell[0] = bytes[i];
            cell[1] = attribute;
        }
        return;
    }
    for (int i = 0; i < count; ++i, cell += 2) {
        if (shade && bytes[i] == shade_byte) {
            cell[0] = shade_character;
            cell[1] = shade_attribute;
        } else {
            cell[0] = bytes[i];
            cell[1] = cell_attribute(cell[1], run.colors.background, run.colors.foreground);
        }
    }
}

// Puts the first `count` cells of the text into the row from `cell` on.
template <bool shade> void put_text(const read_text& text, int count, unsigned char* cell)
{
    for (int i = 0; i < text.run_count && count > 0; ++i) {
        const text_run& run = text.runs[static_cast<std::size_t>(i)];
        const int taken = std::min(run.length, count);
        put_run<shade>(run, taken, cell);
        cell += 2 * static_cast<std::ptrdiff_t>(taken);
        count -= taken;
    }
}

}  // namespace

row_placement write_row(text_window* window, std::int16_t alignment, std::int16_t row,
                        std::int16_t background, std::int16_t foreground, const char* text,
                        text_style style)
{
    if (window == nullptr || window->image == nullptr || text == nullptr) {
        return {};
    }
    const row_colors colors = mapped(window, {background, foreground});
    const proper_rect proper = window_proper(*window);
    const int text_width = std::min(proper.right - window->left - 1, widest_row);
    const int last_row = proper.bottom - window->top;
    if (row < 0 || row > last_row) {
        return {};
    }

    read_text read;
    read_row_text(window, text, style == text_style::markup, text_width, colors, read);
    const int lead = lead_of(*window, alignment, text_width, read.length);
    if (lead < 0) {
        return {};
    }
    // A text placed at a column may not fit what is left of the row.
    const int written = std::max(0, std::min(read.length, text_width - lead));
    unsigned char* const first_cell = image_cell(*window, window->left + 1, window->top + row);
    unsigned char* const text_start = first_cell + 2 * static_cast<std::ptrdiff_t>(lead);
    if (style == text_style::shade) {
        put_text<true>(read, written, text_start);
    } else {
        put_text<false>(read, written, text_start);
    }
    const row_colors final_colors = read.final_colors;
    if (alignment == WIN_PAD) {
        for (int x = read.length; x < text_width; ++x) {
            unsigned char* blank = first_cell + 2 * static_cast<std::ptrdiff_t>(x);
            blank[0] = ' ';
            blank[1] = cell_attribute(blank[1], final_colors.background, final_colors.foreground);
        }
    }
    if (window->shown != 0) {
        put_row_span(*window, row);
    }
    return {true, lead, written, text_width};
}

}  // namespace textwin

using namespace textwin;

void win_puts(text_window* window, std::int16_t alignment, std::int16_t row,
              std::int16_t background, std::int16_t foreground, const char* text)
{
    write_row(window, alignment, row, background, foreground, text, text_style::markup);
}

void win_puts_plain(text_window* window, std::int16_t alignment, std::int16_t row,
                    std::int16_t background, std::int16_t foreground, const char* text)
{
    write_row(window, alignment, row, background, foreground, text, text_style::plain);
}

void win_puts_shade(text_window* window, std::int16_t alignment, std::int16_t row,
                    std::int16_t background, std::int16_t foreground, const char* text)
{
    write_row(window, alignment, row, background, foreground, text, text_style::shade);
}
