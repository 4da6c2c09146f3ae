/*
 * Packs a Windows error code into an int from 1 << 24 up and turns such an int back into a code or
 * a line of text. windows_error_text unpacks its argument before asking the system for words, so
 * it expects a value that windows_error made.
 */
#include "console/windows/windows_error.h"

#include <windows.h>

#include <string>

#include "console/windows/windows_text.h"

namespace textwin {

namespace {

// Far above every errno value; Windows' error numbers are below 65536.
constexpr int windows_error_base = 1 << 24;
constexpr unsigned long windows_error_mask = 0xFFFFU;

}  // namespace

int windows_error(unsigned long code)
{
    // Just the low 16 bits survive: 32 becomes 16777216 + 32 = 16777248, and 0x80070020 gives the
    // same value.
    return windows_error_base + static_cast<int>(code & windows_error_mask);
}

bool is_windows_error(int error)
{
    return error >= windows_error_base &&
           error <= windows_error_base + static_cast<int>(windows_error_mask);
}

unsigned long windows_error_code(int error)
{
    return static_cast<unsigned long>(error - windows_error_base);
}

const char* windows_error_text(int error)
{
    thread_local std::string text;
    const DWORD code = windows_error_code(error);
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    // The text is copied before the system's buffer is freed; a length of 0 leaves it empty, and
    // the number then stands alone.
    text = length > 0 ? utf8_of_wide(std::wstring_view(message, length)) : std::string();
    if (message != nullptr) {
        (void)LocalFree(message);
    }
    // One line, as the other reasons are.
    for (char& c : text) {
        c = c == '\r' || c == '\n' ? ' ' : c;
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    const std::string number = "Windows error " + std::to_string(code);
    text = text.empty() ? number : text + " (" + number + ")";
    return text.c_str();
}

}  // namespace textwin
