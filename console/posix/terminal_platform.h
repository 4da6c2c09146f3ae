// What the terminal backend and the keyboard need of a POSIX system besides
// the services of platform.h: the terminal's size and settings, the farewell
// that the signal handlers send, the Linux console's tone and the keys. The
// forms are in posix_terminal.cpp, terminal_signals.cpp, linux_speaker.cpp
// and posix_keyboard.cpp.
#pragma once

#include <string_view>

#include "console/platform.h"

namespace textwin {

struct terminal_size {
    int columns;
    int rows;
};
// Whether the user's locale has the Latin-1 character set.
bool locale_uses_latin1();

// The terminal's size; 80 x 24 when it does not tell.
terminal_size read_terminal_size();

// Before drawing: the console's writes to the terminal go through a
// descriptor of its own that never blocks, so that a terminal that takes
// nothing (output stopped, a stalled link) holds the program only until a
// stop signal is noted.
void start_terminal_output();

// Raw input while the program runs: every byte as it is typed, no echo, no
// line editing, no flow control (Ctrl-S holds nothing), but the interrupt,
// quit and suspend keys still raise their signals; when the process has the terminal
// in the foreground; the settings found are kept. Giving them back discards
// the keys typed meanwhile. A process in the background leaves the settings
// to the shell that owns the terminal then. Both async-signal-safe.
void borrow_terminal_settings();
void give_back_terminal_settings();
// The settings borrowed set again, as a child may have changed them; nothing
// when none are borrowed (given back, or at the end). Async-signal-safe.
void renew_terminal_settings();
// In a child forked from the process: the settings are the parent's to give
// back, not this process's. Async-signal-safe.
void leave_terminal_settings_in_child();
// Whether the settings borrowed are in place on the terminal that standard
// input is, so that its keys come raw already.
bool terminal_settings_cover_input();
// Ctrl-C as a key (3) instead of SIGINT, from now on.
void deliver_interrupt_key(bool as_key);
// Whether another process group has the terminal in the foreground (the
// process was put in the background): then nothing is drawn, and the
// screen is left to the shell. Async-signal-safe.
bool terminal_in_background();

// What leaves the terminal usable when the process stops or ends by a
// signal; kept for the signal handlers, which send it with
// say_terminal_farewell (async-signal-safe), stop the tone and give back
// the settings.
void set_terminal_farewell(std::string_view bytes);
void say_terminal_farewell();

// Takes the signals that concern a program drawing on a terminal: ending
// signals and crashes say the farewell before the process ends, a stop says
// it before stopping, a continue or a size change asks for a repaint.
void watch_terminal_signals();
// Whether a repaint was asked for since the last call.
bool take_repaint_request();
// Async-signal-safe. Takes the terminal again after a farewell that the
// process outlived: the settings borrowed anew and the whole picture drawn
// at the next frame.
void resume_terminal_drawing();

// The Linux console's tone generator; false where there is none. Stopping
// is async-signal-safe: no tone goes on after the process.
bool start_tone(unsigned hertz);
void stop_tone();

// Keys. Whether standard input is a terminal; the terminal's keys that raise
// signals, 0 for none.
bool standard_input_is_terminal();
struct signal_keys {
    unsigned char interrupt;
    unsigned char quit;
    unsigned char suspend;
};
// Raw input while the program waits for a key: every byte as it is typed,
// no echo, no line editing, no flow control, and the signal keys delivered
// as bytes (the keys found are returned). A process in the background, or an
// input that is no terminal, is left alone (all keys 0). Leaving gives back
// the settings found on entering.
signal_keys enter_key_mode();
void leave_key_mode();
// Waits for standard input to have bytes: 1 when it has, 0 when the time
// (-1 for no limit) ran out, -1 when a signal or a fault cut the wait short.
int wait_for_input(int milliseconds);
// Reads what standard input has, at most `size` bytes: the count, 0 at its
// end, -1 on a fault. Waits when it has nothing.
long read_input(unsigned char* bytes, unsigned long size);

}  // namespace textwin
