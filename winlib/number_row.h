// The formatted row writers' path for a format that is called again and
// again with only a number changing, as the progress line of a long job is:
// the format is read once, and a later call formats only the number and
// changes only the cells of its digits. It gives exactly the cells and the
// console state of formatting with vsnprintf and writing the whole row; where
// it cannot tell that it would, it writes the whole row itself.
//
// One format and one row are remembered at a time; like the rest of the
// library this is for one thread.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "winlib/row_writer.h"
#include <textwin/window.h>

namespace textwin {

// Writes the row as formatting `format` with its argument and writing the
// text with write_row would, and returns true, when the format holds literal
// text ("%%" for a percent sign) and exactly one directive, %d, %i or %u
// without flags, width, precision or length, in at most 99 bytes. Otherwise
// returns false and leaves `arguments` unread.
bool write_number_format(text_window* window, std::int16_t alignment, std::int16_t row,
                         std::int16_t background, std::int16_t foreground, text_style style,
                         const char* format, va_list arguments);

}  // namespace textwin
