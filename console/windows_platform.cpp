// The portable services of platform.h on Windows: standard output, the
// character set for plain text, the clock and the waits of delay.
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "console/console_control.h"
#include "console/platform.h"
#include "console/windows_console.h"

namespace {

HANDLE output()
{
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool output_gone = false;
int first_output_error = 0;

// The errno value that says why a write to standard output failed.
int errno_of_write(DWORD error)
{
    switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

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

bool write_to_output(std::string_view bytes)
{
    while (!bytes.empty() && !output_gone) {
        DWORD written = 0;
        const auto length = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20U));
        if (WriteFile(output(), bytes.data(), length, &written, nullptr) == 0) {
            // A closed pipe or a full disk: nothing more.
            first_output_error = errno_of_write(GetLastError());
            output_gone = true;
            break;
        }
        bytes.remove_prefix(written);
    }
    return !output_gone;
}

int console_output_error()
{
    return first_output_error;
}

bool standard_error_is_terminal()
{
    return is_console(GetStdHandle(STD_ERROR_HANDLE));
}

void write_to_standard_error(std::string_view bytes)
{
    DWORD written = 0;
    (void)WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
                    &written, nullptr);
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
