// Text between the program, which keeps it in UTF-8, and Windows, whose
// calls take UTF-16 and whose files and pipes end their lines with CR LF.
#pragma once

#include <string>
#include <string_view>

namespace textwin {

// Bytes that are no UTF-8 become U+FFFD, as the system converts them.
std::wstring wide_of_utf8(std::string_view text);
std::string utf8_of_wide(std::wstring_view text);

// Each line feed not already after a carriage return gets one before it.
// *after_cr carries whether the text before ended in a carriage return, for
// text that comes in pieces.
std::string with_crlf_line_ends(std::string_view text, bool* after_cr);

// The text as the console's screen can show it: in code page 437, each
// character that it lacks as '?'.
std::string code_page_437_of_utf8(std::string_view text);

}  // namespace textwin
