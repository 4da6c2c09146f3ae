// The portable services of platform.h on Windows: standard output, the
// character set for plain text, the clock and the waits of delay.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "console/output_error.h"
#include "console/platform.h"
#include "console/windows/windows_console.h"
#include "console/windows/windows_error.h"
#include "console/windows/windows_text.h"
#include <textwin/console_control.h>

namespace textwin {

namespace {

HANDLE output()
{
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool output_gone = false;

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// The console draws through its own calls: no escape sequence is sent, so
// any console will do.
bool standard_output_is_drawing_terminal()
{
    return is_console(output());
}

bool locale_uses_utf8()
{
    // The code page the console shows text in, or without a console the
    // system's code page for text files.
    const UINT code_page = standard_output_is_drawing_terminal() ? GetConsoleOutputCP() : GetACP();
    return code_page == CP_UTF8;
}

namespace {

// Writes all the bytes to the handle; false on the first failed write, with
// the system's error in *error.
bool write_all(HANDLE handle, std::string_view bytes, DWORD* error)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto length = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20U));
        if (WriteFile(handle, bytes.data(), length, &written, nullptr) == 0) {
            *error = GetLastError();
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool write_to_output(std::string_view bytes)
{
    if (output_gone) {
        return false;
    }
    // A file or a pipe gets Windows' line ends; a console takes either.
    static bool after_cr = false;
    const HANDLE handle = output();
    const std::string text =
        is_console(handle) ? std::string(bytes) : with_crlf_line_ends(bytes, &after_cr);
    DWORD error = 0;
    if (!write_all(handle, text, &error)) {
        // A closed pipe or a full disk: nothing more.
        note_output_error(windows_error(error));
        output_gone = true;
    }
    return !output_gone;
}

bool standard_error_is_terminal()
{
    return is_console(GetStdHandle(STD_ERROR_HANDLE));
}

// The lines come in UTF-8: a console is given them in UTF-16, whatever its
// code page; a file or a pipe gets UTF-8 with Windows' line ends.
void write_to_standard_error(std::string_view bytes)
{
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (is_console(handle)) {
        const std::wstring wide = wide_of_utf8(bytes);
        DWORD written = 0;
        (void)WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                            nullptr);
        return;
    }
    static bool after_cr = false;
    DWORD error = 0;
    (void)write_all(handle, with_crlf_line_ends(bytes, &after_cr), &error);
}

std::int64_t coarse_milliseconds()
{
    return static_cast<std::int64_t>(GetTickCount64());
}

// No signal interrupts a wait on Windows, so there is nothing to wake for.
void wait_milliseconds(unsigned milliseconds, void (*)())
{
    wait_unless_stopped(milliseconds);
}

}  // namespace textwin
