// The general path of the formatted window row writers: the format goes
// through vsnprintf into the writers' buffer and the whole row is written.
// win_printf and win_printf_plain give exactly its cells for every format
// and argument, also where they take a shorter way.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "winlib/row_writer.h"
#include <textwin/window.h>

namespace textwin {

void write_formatted_row(text_window* window, std::int16_t alignment, std::int16_t row,
                         std::int16_t background, std::int16_t foreground, text_style style,
                         const char* format, va_list arguments)
    __attribute__((format(printf, 7, 0)));

}  // namespace textwin
