// The formatted window row writers: win_printf and win_printf_plain.
#include <cstdarg>

#include "winlib/formatted_row.h"
#include "winlib/formatted_text.h"
#include "winlib/number_row.h"
#include "winlib/row_writer.h"
#include <textwin/window.h>

namespace textwin {

namespace {

void write_formatted(text_window* window, std::int16_t alignment, std::int16_t row,
                     std::int16_t background, std::int16_t foreground, text_style style,
                     const char* format, va_list arguments) __attribute__((format(printf, 7, 0)));

void write_formatted(text_window* window, std::int16_t alignment, std::int16_t row,
                     std::int16_t background, std::int16_t foreground, text_style style,
                     const char* format, va_list arguments)
{
    // The number path returns false before reading any argument, so the general path below still
    // finds the list at its first one. "%d%%" with 42 is handled here as "42%"; "%5d" has a width
    // and falls through.
    if (!write_number_format(window, alignment, row, background, foreground, style, format,
                             arguments)) {
        write_formatted_row(window, alignment, row, background, foreground, style, format,
                            arguments);
    }
}

}  // namespace

// A null format gives empty text, which still goes to write_row. The cut at 99 characters comes
// before markup is read, so colour codes use up part of that limit.
void write_formatted_row(text_window* window, std::int16_t alignment, std::int16_t row,
                         std::int16_t background, std::int16_t foreground, text_style style,
                         const char* format, va_list arguments)
{
    formatted_text text;
    format_text(text, format, arguments);
    (void)write_row(window, alignment, row, background, foreground, text.data(), style);
}

}  // namespace textwin

using namespace textwin;

// Markup is read from the formatted result, so codes that arrive through a %s argument count too.
void win_printf(text_window* window, std::int16_t alignment, std::int16_t row,
                std::int16_t background, std::int16_t foreground, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    write_formatted(window, alignment, row, background, foreground, text_style::markup, format,
                    arguments);
    // The callee may have read from the list, so here it can only be ended, not read again.
    va_end(arguments);
}

// Differs from win_printf only in the style, which leaves markup codes uninterpreted.
void win_printf_plain(text_window* window, std::int16_t alignment, std::int16_t row,
                      std::int16_t background, std::int16_t foreground, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    write_formatted(window, alignment, row, background, foreground, text_style::plain, format,
                    arguments);
    va_end(arguments);
}
