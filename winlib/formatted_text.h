// The private buffer of the formatted writers: at most 99 characters of
// text and the terminating NUL. A longer result is cut at 99 characters.
#pragma once

#include <array>
#include <cstdarg>

namespace textwin {

using formatted_text = std::array<char, 100>;

// Formats into the buffer; a format that fails to format leaves it empty.
void format_text(formatted_text& text, const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));

}  // namespace textwin
