// The DOS console's keyboard on Windows: the keys that getch and kbhit
// (keyboard_calls.cpp) read. From a console the keys are read as the
// console's key events (ReadConsoleInputW) and given their DOS codes; from
// any other standard input every byte is a key.
// Nothing is ever thrown away: keys typed while the program works wait in
// the console's own buffer. Ctrl-C is left to the console, which raises it
// as a control event: the program ends as on a stop, or, when it takes the
// stops itself, the wait ends with -1.
#include <windows.h>

#include <array>
#include <cstdio>

#include "console/pending_keys.h"
#include "console/platform.h"
#include "console/windows/windows_console.h"
#include "console/windows/windows_keys.h"
#include <textwin/console.h>
#include <textwin/console_control.h>

namespace textwin {

namespace {

HANDLE input()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

bool input_is_console()
{
    DWORD mode = 0;
    return GetConsoleMode(input(), &mode) != 0;
}

// Takes the codes of one input event; false for an event that is no key of
// the DOS console (a key let go, Shift alone, the mouse, a resize).
bool take_event(pending_keys& keys, const INPUT_RECORD& event)
{
    if (event.EventType != KEY_EVENT || event.Event.KeyEvent.bKeyDown == FALSE) {
        return false;
    }
    const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
    const decoded_key codes =
        dos_codes_of_key(key.wVirtualKeyCode, key.uChar.UnicodeChar, key.dwControlKeyState);
    if (codes.count == 0) {
        return false;
    }
    hold_key(keys, codes, key.wRepeatCount > 1 ? key.wRepeatCount - 1 : 0);
    return true;
}

// One byte of a file or a pipe as a key; false at its end.
bool read_byte(pending_keys& keys)
{
    unsigned char byte = 0;
    DWORD got = 0;
    if (ReadFile(input(), &byte, 1, &got, nullptr) == 0 || got == 0) {
        return false;
    }
    hold_key(keys, decoded_key{1, 1, {byte, 0}});
    return true;
}

}  // namespace

bool wait_for_key(pending_keys& keys)
{
    watch_console_events();
    if (!input_is_console()) {
        return read_byte(keys);
    }
    const std::array<HANDLE, 2> waited{input(), stop_noted_handle()};
    for (;;) {
        if (console_stop_signal() != 0) {
            return false;
        }
        const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(waited.size()), waited.data(),
                                                   FALSE, INFINITE);
        if (woken != WAIT_OBJECT_0) {
            return false;
        }
        INPUT_RECORD event{};
        DWORD got = 0;
        if (ReadConsoleInputW(input(), &event, 1, &got) == 0) {
            return false;
        }
        if (got == 1 && take_event(keys, event)) {
            return true;
        }
    }
}

// The console's events that are no key are taken off on the way.
bool key_waiting(pending_keys& keys)
{
    if (!input_is_console()) {
        DWORD available = 0;
        switch (GetFileType(input())) {
        case FILE_TYPE_PIPE:
            return PeekNamedPipe(input(), nullptr, 0, nullptr, &available, nullptr) != 0 &&
                   available > 0 && read_byte(keys);
        case FILE_TYPE_DISK:
            return read_byte(keys);
        default:
            return false;
        }
    }
    for (;;) {
        DWORD events = 0;
        if (GetNumberOfConsoleInputEvents(input(), &events) == 0 || events == 0) {
            return false;
        }
        INPUT_RECORD event{};
        DWORD got = 0;
        if (ReadConsoleInputW(input(), &event, 1, &got) == 0 || got == 0) {
            return false;
        }
        if (take_event(keys, event)) {
            return true;
        }
    }
}

}  // namespace textwin

using namespace textwin;

// The console raises Ctrl-C as a control event only with processed input;
// without, it is a key like any other, which gives 3.
void console_ctrl_c_as_key(int as_key)
{
    DWORD mode = 0;
    if (GetConsoleMode(input(), &mode) == 0) {
        return;
    }
    mode = as_key != 0 ? mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT)
                       : mode | ENABLE_PROCESSED_INPUT;
    (void)SetConsoleMode(input(), mode);
}
