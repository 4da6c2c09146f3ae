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

#include <cstdint>

#include "winlib/row_writer.h"
#include "winlib/window.h"

enum class number_conversion { signed_decimal, unsigned_decimal };

// A format of at most 99 bytes that holds literal text ("%%" for a percent
// sign) and exactly one directive: %d, %i or %u, without flags, width,
// precision or length.
struct number_format;

// The format as read, or null when it is not such a format. The result stays
// valid until the next call.
const number_format* recognised_number_format(const char* format);

// Which argument the format's directive takes.
number_conversion conversion_of(const number_format& format);

// As formatting `format` with the number and writing the text with
// write_row.
void write_number_row(text_window* window, std::int16_t alignment, std::int16_t row,
                      std::int16_t background, std::int16_t foreground, text_style style,
                      const number_format& format, long long number);
