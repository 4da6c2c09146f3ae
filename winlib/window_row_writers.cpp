// One line of text into one row of a window, placed by an alignment code or
// at a column, cut at the row's end.
#include <cstdarg>

#include "winlib/cell_colors.h"
#include "winlib/centering.h"
#include "winlib/color_markup.h"
#include "winlib/formatted_text.h"
#include "winlib/window.h"
#include "winlib/window_geometry.h"

namespace {

enum class text_style { markup, plain, shade };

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

void write_row(text_window* window, std::int16_t alignment, std::int16_t row,
               std::int16_t background, std::int16_t foreground, const char* text,
               text_style style)
{
    if (window == nullptr || window->image == nullptr || text == nullptr) {
        return;
    }
    const bool markup = style == text_style::markup;
    win_mono_colors(window, &background, &foreground);

    const proper_rect proper = window_proper(*window);
    const int text_width = proper.right - window->left - 1;
    const int last_row = proper.bottom - window->top;
    if (row < 0 || row > last_row) {
        return;
    }
    const int length = visible_length(text, markup, text_width);
    const int lead = lead_of(*window, alignment, text_width, length);
    if (lead < 0) {
        return;
    }

    const int y = window->top + row;
    const int first_x = window->left + 1;
    int x = first_x + lead;
    const int end_x = first_x + text_width;  // one past the last text column
    for (const char* at = text; *at != '\0' && x < end_x;) {
        const text_piece piece = read_text_piece(at, markup);
        at += piece.length;
        if (piece.kind == text_piece_kind::skipped) {
            continue;
        }
        if (piece.kind == text_piece_kind::color_code) {
            foreground = piece.value;
            win_mono_colors(window, &background, &foreground);
            continue;
        }
        unsigned char* cell = image_cell(*window, x++, y);
        if (style == text_style::shade && piece.value == shade_byte) {
            cell[0] = shade_character;
            cell[1] = shade_attribute;
        } else {
            cell[0] = piece.value;
            cell[1] = cell_attribute(cell[1], background, foreground);
        }
        if (piece.kind == text_piece_kind::no_code_slash) {
            win_mono_colors(window, &background, &foreground);
        }
    }

    if (alignment == WIN_PAD) {
        for (int blank_x = first_x + length; blank_x < end_x; ++blank_x) {
            unsigned char* cell = image_cell(*window, blank_x, y);
            cell[0] = ' ';
            cell[1] = cell_attribute(cell[1], background, foreground);
        }
    }
    if (window->shown != 0) {
        put_row_span(*window, row);
    }
}

}  // namespace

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

void win_printf(text_window* window, std::int16_t alignment, std::int16_t row,
                std::int16_t background, std::int16_t foreground, const char* format, ...)
{
    formatted_text text;
    va_list arguments;
    va_start(arguments, format);
    format_text(text, format, arguments);
    va_end(arguments);
    write_row(window, alignment, row, background, foreground, text.data(), text_style::markup);
}

void win_printf_plain(text_window* window, std::int16_t alignment, std::int16_t row,
                      std::int16_t background, std::int16_t foreground, const char* format, ...)
{
    formatted_text text;
    va_list arguments;
    va_start(arguments, format);
    format_text(text, format, arguments);
    va_end(arguments);
    write_row(window, alignment, row, background, foreground, text.data(), text_style::plain);
}
