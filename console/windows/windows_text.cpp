/*
 * Converts text between UTF-8, UTF-16 and code page 437, and puts line feeds into CR LF form. The
 * two UTF conversions mirror each other: each measures, allocates, then converts, and gives an
 * empty string for empty input or a failed measurement. The code page 437 conversion goes through
 * UTF-16 first, so it compares whole units rather than UTF-8 bytes.
 */
#include "console/windows/windows_text.h"

#include <windows.h>

#include <algorithm>

#include "console/render/code_page_437.h"

namespace textwin {

std::wstring wide_of_utf8(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    const auto length = static_cast<int>(text.size());
    // With no output buffer the call returns the length needed; as the input length is passed
    // explicitly, no terminating null is counted.
    const int wide_length = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(wide_length, 0)), L'\0');
    if (wide_length > 0) {
        (void)MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wide_length);
    }
    return wide;
}

std::string utf8_of_wide(std::wstring_view text)
{
    if (text.empty()) {
        return {};
    }
    const auto length = static_cast<int>(text.size());
    const int utf8_length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(utf8_length, 0)), '\0');
    if (utf8_length > 0) {
        (void)WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), utf8_length,
                                  nullptr, nullptr);
    }
    return utf8;
}

std::string with_crlf_line_ends(std::string_view text, bool* after_cr)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // "a\nb\r\n" becomes "a\r\nb\r\n". When "\r" ends one piece and "\n" starts the next, the
        // flag kept by the caller prevents a second carriage return.
        if (c == '\n' && !*after_cr) {
            out += '\r';
        }
        out += c;
        *after_cr = c == '\r';
    }
    return out;
}

std::string code_page_437_of_utf8(std::string_view text)
{
    std::string shown;
    for (const wchar_t unit : wide_of_utf8(text)) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            continue;  // the second half of a pair, whose first gave the '?'
        }
        if (unit < 0x80) {
            shown += static_cast<char>(unit);
            continue;
        }
        char character = '?';
        // Units below 0x80 have already passed through, so the search covers the upper half alone.
        for (unsigned code = 0x80; code <= 0xFF; ++code) {
            if (glyph_code_point(static_cast<unsigned char>(code)) == unit) {
                character = static_cast<char>(code);
                break;
            }
        }
        shown += character;
    }
    return shown;
}

}  // namespace textwin
