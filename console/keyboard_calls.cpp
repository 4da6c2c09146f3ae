// The keyboard calls of the DOS console on every system: getch, kbhit and
// ungetch over the system's keyboard (platform.h), and getche and cgets,
// which build on getch.
#include <array>
#include <cstdio>

#include "console/pending_keys.h"
#include "console/platform.h"
#include <textwin/console.h>
#include <textwin/console_control.h>

namespace textwin {

namespace {

// Codes in hand, taken before the keyboard is read again.
pending_keys keys_in_hand;

}  // namespace

}  // namespace textwin

using namespace textwin;

int getch()
{
    if (has_pending_code(keys_in_hand)) {
        return take_pending_code(keys_in_hand);
    }
    // What the program drew is on the screen before it waits.
    console_flush();
    if (!wait_for_key(keys_in_hand) || !has_pending_code(keys_in_hand)) {
        return EOF;
    }
    return take_pending_code(keys_in_hand);
}

int kbhit()
{
    return has_pending_code(keys_in_hand) || key_waiting(keys_in_hand) ? 1 : 0;
}

int ungetch(int code)
{
    return push_back_code(keys_in_hand, code);
}

int getche()
{
    const int code = getch();
    if (code > 0) {
        const std::array<char, 2> text{static_cast<char>(code), '\0'};
        (void)cputs(text.data());
    }
    return code;
}

char* cgets(char* buffer)
{
    // Without room for the null byte nothing can be given back.
    if (buffer == nullptr || buffer[0] == 0) {
        return nullptr;
    }
    const int most = static_cast<unsigned char>(buffer[0]) - 1;
    char* const text = buffer + 2;
    int length = 0;
    for (;;) {
        const int code = getch();
        if (code == EOF || code == '\r' || code == '\n') {
            break;
        }
        if (code == 0) {
            (void)getch();  // the scan code of an extended key, which cgets passes over
            continue;
        }
        if (code == '\b') {
            if (length > 0) {
                --length;
                (void)cputs("\b \b");
            }
            continue;
        }
        if (code < ' ' || length == most) {
            continue;
        }
        text[length++] = static_cast<char>(code);
        const std::array<char, 2> echo{static_cast<char>(code), '\0'};
        (void)cputs(echo.data());
    }
    text[length] = '\0';
    buffer[1] = static_cast<char>(length);
    return text;
}
