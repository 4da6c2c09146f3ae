/*
 * Runs vsnprintf into a fixed buffer, which holds a terminated string even for a null format.
 */
#include "winlib/formatted_text.h"

#include <cstdio>

namespace textwin {

void format_text(formatted_text& text, const char* format, va_list arguments)
{
    text[0] = '\0';
    if (format == nullptr) {
        return;
    }
    if (std::vsnprintf(text.data(), text.size(), format, arguments) < 0) {
        text[0] = '\0';
    }
}

}  // namespace textwin
