#include "winlib/number_row.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "winlib/color_markup.h"
#include "winlib/formatted_text.h"
#include "winlib/window_geometry.h"

namespace textwin {

namespace {

enum class number_conversion { signed_decimal, unsigned_decimal };

struct number_format {
    // The format itself, to know it again.
    std::array<char, 100> source{};
    std::size_t source_length = 0;
    // The literal text before and after the number, "%%" read as one '%'.
    std::array<char, 100> prefix{};
    std::size_t prefix_length = 0;
    std::array<char, 100> suffix{};
    std::size_t suffix_length = 0;
    number_conversion conversion = number_conversion::signed_decimal;
    // Tells a remembered row which format wrote it.
    unsigned serial = 0;
};

constexpr std::size_t longest_format = 99;

bool read_number_format(const char* format, number_format& out)
{
    bool directive_seen = false;
    std::size_t length = 0;
    for (; format[length] != '\0'; ++length) {
        if (length >= longest_format) {
            return false;
        }
        char byte = format[length];
        if (byte == '%') {
            const char next = format[length + 1];
            ++length;
            if (next == 'd' || next == 'i' || next == 'u') {
                if (directive_seen) {
                    return false;
                }
                directive_seen = true;
                out.conversion = next == 'u' ? number_conversion::unsigned_decimal
                                             : number_conversion::signed_decimal;
                continue;
            }
            if (next != '%') {
                return false;
            }
        }
        if (directive_seen) {
            out.suffix[out.suffix_length++] = byte;
        } else {
            out.prefix[out.prefix_length++] = byte;
        }
    }
    if (!directive_seen) {
        return false;
    }
    std::memcpy(out.source.data(), format, length + 1);
    out.source_length = length;
    return true;
}

number_format known_format;

constexpr std::array<char, 200> make_digit_pairs()
{
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}

// "00" to "99": two digits a step halves the chain of divisions.
constexpr std::array<char, 200> digit_pairs = make_digit_pairs();

// The number as %d or %u writes it, at the end of `buffer`.
std::string_view number_text(long long number, std::array<char, 24>& buffer)
{
    // Every number here is an int or an unsigned: 32 bits hold its magnitude.
    const bool negative = number < 0;
    std::uint32_t magnitude =
        negative ? 0U - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    std::size_t at = buffer.size();
    while (magnitude >= 100) {
        const std::size_t pair = 2 * static_cast<std::size_t>(magnitude % 100);
        magnitude /= 100;
        at -= 2;
        buffer[at] = digit_pairs[pair];
        buffer[at + 1] = digit_pairs[pair + 1];
    }
    if (magnitude >= 10) {
        at -= 2;
        const std::size_t pair = 2 * static_cast<std::size_t>(magnitude);
        buffer[at] = digit_pairs[pair];
        buffer[at + 1] = digit_pairs[pair + 1];
    } else {
        buffer[--at] = static_cast<char>('0' + magnitude);
    }
    if (negative) {
        buffer[--at] = '-';
    }
    return {buffer.data() + at, buffer.size() - at};
}

// The text that vsnprintf makes into the writers' buffer, cut as it cuts.
std::size_t compose_text(const number_format& format, std::string_view number, formatted_text& text)
{
    std::size_t length = 0;
    const auto append = [&](const char* bytes, std::size_t count) {
        const std::size_t taken = std::min(count, text.size() - 1 - length);
        std::memcpy(text.data() + length, bytes, taken);
        length += taken;
    };
    append(format.prefix.data(), format.prefix_length);
    append(number.data(), number.size());
    append(format.suffix.data(), format.suffix_length);
    text[length] = '\0';
    return length;
}

// What the last write of a recognised format left in its row. While the
// window's record, the call's other arguments and the row's text cells are
// all as they were then, writing a number of as many bytes changes only the
// cells of its digits: the text is placed as before, digits open no markup
// and close none, and every other cell is what the write would make again.
struct remembered_row {
    bool valid = false;
    unsigned format_serial = 0;
    text_window* window = nullptr;
    text_window record{};
    std::int16_t alignment = 0;
    std::int16_t row = 0;
    std::int16_t background = 0;
    std::int16_t foreground = 0;
    text_style style = text_style::markup;
    std::size_t number_length = 0;
    int number_cell = 0;  // the cell of the number's first digit, from the row's first text cell
    // The cells the write set, from the row's first text cell: those of the
    // text, and with WIN_PAD the blanks after it; the row's others it left.
    int span_first = 0;
    int span_cells = 0;
    std::array<unsigned char, std::size_t{2} * widest_row> cells{};  // the span as written
};

remembered_row last_row;

bool same_record(const text_window& a, const text_window& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
           a.image == b.image && a.saved == b.saved && a.shadow == b.shadow &&
           a.border == b.border && a.shown == b.shown && a.display == b.display;
}

unsigned char* span_start(const text_window& window, int row, const remembered_row& last)
{
    return image_cell(window, window.left + 1 + last.span_first, window.top + row);
}

// Whether writing a row again over its own cells leaves them as they are.
// Only a kept background with a foreground outside 0-15 does not: the
// foreground is added to the old attribute again on every write.
bool rewrite_settles(const text_window& window, int background, int foreground)
{
    return window.display == DISPLAY_MONO || background != -1 ||
           (foreground >= -1 && foreground <= 15);
}

// Cells that the text's first `bytes` bytes take; -1 when a piece of
// markup reaches past them.
int cells_of(const char* text, std::size_t bytes, bool markup)
{
    int cells = 0;
    std::size_t at = 0;
    while (at < bytes) {
        const text_piece piece = read_text_piece(text + at, markup);
        cells += takes_cell(piece) ? 1 : 0;
        at += static_cast<std::size_t>(piece.length);
    }
    return at == bytes ? cells : -1;
}

void remember(remembered_row& last, text_window* window, std::int16_t alignment, std::int16_t row,
              std::int16_t background, std::int16_t foreground, text_style style,
              const number_format& format, const formatted_text& text, std::size_t length,
              std::size_t number_length, const row_placement& placement)
{
    last.valid = false;
    if (!placement.placed || !rewrite_settles(*window, background, foreground) ||
        format.prefix_length + number_length > length) {
        return;
    }
    const int before = cells_of(text.data(), format.prefix_length, style == text_style::markup);
    const int number_cell = placement.lead + before;
    if (before < 0 ||
        number_cell + static_cast<int>(number_length) > placement.lead + placement.written) {
        return;
    }
    last.format_serial = format.serial;
    last.window = window;
    last.record = *window;
    last.alignment = alignment;
    last.row = row;
    last.background = background;
    last.foreground = foreground;
    last.style = style;
    last.number_length = number_length;
    last.number_cell = number_cell;
    last.span_first = alignment == WIN_PAD ? 0 : placement.lead;
    last.span_cells = alignment == WIN_PAD ? placement.text_width : placement.written;
    std::memcpy(last.cells.data(), span_start(*window, row, last),
                2 * static_cast<std::size_t>(last.span_cells));
    last.valid = true;
}

bool row_as_remembered(const remembered_row& last, const text_window* window,
                       std::int16_t alignment, std::int16_t row, std::int16_t background,
                       std::int16_t foreground, text_style style, const number_format& format,
                       std::size_t number_length)
{
    return last.valid && last.format_serial == format.serial && last.window == window &&
           same_record(*window, last.record) && last.alignment == alignment && last.row == row &&
           last.background == background && last.foreground == foreground && last.style == style &&
           last.number_length == number_length &&
           std::memcmp(span_start(*window, row, last), last.cells.data(),
                       2 * static_cast<std::size_t>(last.span_cells)) == 0;
}

const number_format* recognised_number_format(const char* format)
{
    if (format == nullptr) {
        return nullptr;
    }
    if (known_format.source_length != 0 &&
        std::strncmp(format, known_format.source.data(), known_format.source_length + 1) == 0) {
        return &known_format;
    }
    number_format candidate;
    if (!read_number_format(format, candidate)) {
        return nullptr;
    }
    candidate.serial = known_format.serial + 1;
    known_format = candidate;
    return &known_format;
}

void write_number_row(text_window* window, std::int16_t alignment, std::int16_t row,
                      std::int16_t background, std::int16_t foreground, text_style style,
                      const number_format& format, long long number)
{
    std::array<char, 24> buffer;
    const std::string_view digits = number_text(number, buffer);
    remembered_row& last = last_row;
    if (window != nullptr && row_as_remembered(last, window, alignment, row, background, foreground,
                                               style, format, digits.size())) {
        // Digits of the same count only change characters; writing the
        // unchanged ones again costs less than telling them apart.
        const auto number_offset = 2 * static_cast<std::size_t>(last.number_cell - last.span_first);
        unsigned char* const cells = span_start(*window, row, last) + number_offset;
        unsigned char* const kept = last.cells.data() + number_offset;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            cells[2 * i] = static_cast<unsigned char>(digits[i]);
            kept[2 * i] = static_cast<unsigned char>(digits[i]);
        }
        if (window->shown != 0) {
            put_row_span(*window, row);
        }
        return;
    }
    formatted_text text;
    const std::size_t length = compose_text(format, digits, text);
    const row_placement placement =
        write_row(window, alignment, row, background, foreground, text.data(), style);
    remember(last, window, alignment, row, background, foreground, style, format, text, length,
             digits.size(), placement);
}

}  // namespace

bool write_number_format(text_window* window, std::int16_t alignment, std::int16_t row,
                         std::int16_t background, std::int16_t foreground, text_style style,
                         const char* format, va_list arguments)
{
    const number_format* known = recognised_number_format(format);
    if (known == nullptr) {
        return false;
    }
    long long number = 0;
    // The branches read arguments of different types, which the check of
    // cloned branches does not tell apart.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (known->conversion == number_conversion::unsigned_decimal) {
        number = va_arg(arguments, unsigned);
    } else {
        number = va_arg(arguments, int);
    }
    write_number_row(window, alignment, row, background, foreground, style, *known, number);
    return true;
}

}  // namespace textwin
