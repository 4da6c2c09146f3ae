// The portable services of platform.h on Windows: standard output, the
// character set for plain text, the clock and the waits of delay.
#include <windows.h>

#include "console/platform.h"
#include "console/windows_console.h"

namespace {

HANDLE output()
{
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool output_gone = false;

}  // namespace

bool standard_output_is_terminal()
{
    DWORD mode = 0;
    return GetConsoleMode(output(), &mode) != 0;
}

bool locale_uses_utf8()
{
    // The code page the console shows text in, or without a console the
    // system's code page for text files.
    const UINT code_page = standard_output_is_terminal() ? GetConsoleOutputCP() : GetACP();
    return code_page == CP_UTF8;
}

bool write_to_output(std::string_view bytes)
{
    while (!bytes.empty() && !output_gone) {
        DWORD written = 0;
        const auto length = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20U));
        if (WriteFile(output(), bytes.data(), length, &written, nullptr) == 0) {
            output_gone = true;  // a closed pipe or a full disk: nothing more
            break;
        }
        bytes.remove_prefix(written);
    }
    return !output_gone;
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
