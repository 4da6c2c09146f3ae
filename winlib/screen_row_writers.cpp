// Text written straight onto one screen row from a screen column, past the
// console's window, cursor and attribute.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "winlib/cell_colors.h"
#include "winlib/cell_heap.h"
#include "winlib/color_markup.h"
#include "winlib/formatted_text.h"
#include <textwin/console.h>
#include <textwin/window.h>

namespace textwin {

namespace {

void put_text_at(int column, int row, int background, int foreground, const char* text, bool markup)
{
    if (text == nullptr) {
        return;
    }
    text_info info{};
    gettextinfo(&info);
    // A start column off the screen would give no stretch to work on; the
    // console would refuse it anyway.
    if (row > info.screenheight || column < 1 || column > info.screenwidth) {
        return;
    }
    if (row < 1) {
        row = 1;
    }
    // The stretch is as long as the text in bytes and one more, so no byte
    // can run past it; the screen's last column cuts it.
    const std::size_t room = static_cast<std::size_t>(info.screenwidth - column);
    const std::size_t extent = std::min(std::strlen(text) + 1, room);
    const int end_column = column + static_cast<int>(extent);

    unsigned char* cells = cell_heap_take(extent + 1);
    if (cells == nullptr) {
        return;
    }
    if (gettext(column, row, end_column, row, cells) == 1) {
        int running_foreground = foreground;
        int x = column;
        while (*text != '\0' && x <= end_column) {
            const text_piece piece = read_text_piece(text, markup);
            if (piece.kind == text_piece_kind::color_code) {
                running_foreground = piece.value;
            } else if (takes_cell(piece)) {
                unsigned char* cell = cells + static_cast<std::size_t>(x - column) * 2;
                cell[0] = piece.value;
                cell[1] = cell_attribute(cell[1], background, running_foreground);
                ++x;
            }
            text += piece.length;
        }
        puttext(column, row, end_column, row, cells);
    }
    cell_heap_release(cells);
}

void put_formatted_at(int column, int row, int background, int foreground, bool markup,
                      const char* format, va_list arguments)
{
    formatted_text text;
    format_text(text, format, arguments);
    put_text_at(column, row, background, foreground, text.data(), markup);
}

}  // namespace

}  // namespace textwin

using namespace textwin;

void win_puts_at(std::int16_t column, std::int16_t row, std::int16_t background,
                 std::int16_t foreground, const char* text)
{
    put_text_at(column, row, background, foreground, text, true);
}

void win_puts_at_plain(std::int16_t column, std::int16_t row, std::int16_t background,
                       std::int16_t foreground, const char* text)
{
    put_text_at(column, row, background, foreground, text, false);
}

void win_printf_at(std::int16_t column, std::int16_t row, std::int16_t background,
                   std::int16_t foreground, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    put_formatted_at(column, row, background, foreground, true, format, arguments);
    va_end(arguments);
}

void win_printf_at_plain(std::int16_t column, std::int16_t row, std::int16_t background,
                         std::int16_t foreground, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    put_formatted_at(column, row, background, foreground, false, format, arguments);
    va_end(arguments);
}
