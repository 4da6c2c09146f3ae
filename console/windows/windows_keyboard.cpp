// The DOS console's keyboard on Windows: getch, kbhit and ungetch (getche and
// cgets, which build on them, are in keyboard_calls.cpp). From a console the
// keys are read as the console's key events (ReadConsoleInputW) and given
// their DOS codes; from any other standard input every byte is a key.
// Nothing is ever thrown away: keys typed while the program works wait in
// the console's own buffer. Ctrl-C is left to the console, which raises it
// as a control event: the program ends as on a stop, or, when it takes the
// stops itself, the wait ends with -1.
#include <windows.h>

#include <array>
#include <cstdio>

#include "console/windows/windows_console.h"
#include "console/windows/windows_keys.h"
#include <textwin/console.h>
#include <textwin/console_control.h>

namespace textwin {

namespace {

struct keyboard_state {
    // The codes of the key being delivered (an extended key's scan code
    // comes at the next call), and how many times more it was repeated.
    std::array<unsigned char, 2> codes{};
    int codes_length = 0;
    int codes_taken = 0;
    int repeats = 0;
    int pushed_back = EOF;
};

keyboard_state keyboard;

HANDLE input()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

bool input_is_console()
{
    DWORD mode = 0;
    return GetConsoleMode(input(), &mode) != 0;
}

bool has_codes()
{
    return keyboard.codes_taken < keyboard.codes_length || keyboard.repeats > 0;
}

int take_code()
{
    if (keyboard.codes_taken == keyboard.codes_length) {
        --keyboard.repeats;
        keyboard.codes_taken = 0;
    }
    return keyboard.codes[static_cast<std::size_t>(keyboard.codes_taken++)];
}

// Takes the codes of one input event; false for an event that is no key of
// the DOS console (a key let go, Shift alone, the mouse, a resize).
bool take_event(const INPUT_RECORD& event)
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
    keyboard.codes = codes.codes;
    keyboard.codes_length = codes.count;
    keyboard.codes_taken = 0;
    keyboard.repeats = key.wRepeatCount > 1 ? key.wRepeatCount - 1 : 0;
    return true;
}

// One byte of a file or a pipe as a key; false at its end.
bool read_byte()
{
    unsigned char byte = 0;
    DWORD got = 0;
    if (ReadFile(input(), &byte, 1, &got, nullptr) == 0 || got == 0) {
        return false;
    }
    keyboard.codes = {byte, 0};
    keyboard.codes_length = 1;
    keyboard.codes_taken = 0;
    return true;
}

// Waits for the next key; false at the end of the input, or once a stop
// that the program takes itself has been noted.
bool wait_for_key()
{
    if (!input_is_console()) {
        return read_byte();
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
        if (got == 1 && take_event(event)) {
            return true;
        }
    }
}

// Whether a key waits, without waiting: the console's events that are no
// key are taken off on the way.
bool key_waiting()
{
    if (!input_is_console()) {
        DWORD available = 0;
        switch (GetFileType(input())) {
        case FILE_TYPE_PIPE:
            return PeekNamedPipe(input(), nullptr, 0, nullptr, &available, nullptr) != 0 &&
                   available > 0 && read_byte();
        case FILE_TYPE_DISK:
            return read_byte();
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
        if (take_event(event)) {
            return true;
        }
    }
}

}  // namespace

}  // namespace textwin

using namespace textwin;

int getch()
{
    if (keyboard.pushed_back != EOF) {
        const int code = keyboard.pushed_back;
        keyboard.pushed_back = EOF;
        return code;
    }
    if (has_codes()) {
        return take_code();
    }
    // What the program drew is on the screen before it waits.
    console_flush();
    watch_console_events();
    if (!wait_for_key()) {
        return EOF;
    }
    return take_code();
}

int kbhit()
{
    if (keyboard.pushed_back != EOF || has_codes()) {
        return 1;
    }
    return key_waiting() ? 1 : 0;
}

int ungetch(int code)
{
    if (code == EOF || keyboard.pushed_back != EOF) {
        return EOF;
    }
    keyboard.pushed_back = code & 0xFF;
    return keyboard.pushed_back;
}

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
