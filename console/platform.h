// What the console needs from the operating system. The POSIX forms are in
// posix_terminal.cpp, posix_clock.cpp, linux_speaker.cpp, stop_signals.cpp
// and terminal_signals.cpp; a port to another system supplies these instead,
// and the backends above them stay as they are.
#pragma once

#include <cstdint>
#include <string_view>

// Whether standard output is a terminal the console can draw on: a terminal
// whose TERM is not `dumb` (an editor's shell buffer, which shows escape
// sequences as they are).
bool standard_output_is_drawing_terminal();
// Whether text for the user is to be encoded in UTF-8, by the character set
// of the user's locale (the program's own locale is left alone).
bool locale_uses_utf8();

struct terminal_size {
    int columns;
    int rows;
};
// The terminal's size; 80 x 24 when it does not tell.
terminal_size read_terminal_size();

// Before drawing: the console's writes to the terminal go through a
// descriptor of its own that never blocks, so that a terminal that takes
// nothing (output stopped, a stalled link) holds the program only until a
// stop signal is noted.
void start_terminal_output();

// Echo and flow control off while the program runs (Ctrl-C still
// interrupts, Ctrl-S holds nothing), when the process has the terminal in
// the foreground; the settings found are kept. Giving them back discards
// the keys typed meanwhile. A process in the background leaves the settings
// to the shell that owns the terminal then. Both async-signal-safe.
void borrow_terminal_settings();
void give_back_terminal_settings();

// Writes all the bytes to standard output. False once it has gone away (the
// terminal hung up, the reader left); nothing more is written after that.
// Once a stop signal is noted, the writes left wait at most half a second
// in all for a terminal that takes nothing.
bool write_to_output(std::string_view bytes);

bool standard_error_is_terminal();
// One write of the bytes to standard error; a terminal that takes nothing
// is waited for at most half a second.
void write_to_standard_error(std::string_view bytes);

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

// Milliseconds on a coarse monotonic clock: cheap enough for every change.
std::int64_t coarse_milliseconds();
// Waits the full time on a monotonic clock, calling on_wake (when given)
// after each signal that interrupts it; returns at once, or early, when the
// program takes the stop signals itself and one has been noted.
void wait_milliseconds(unsigned milliseconds, void (*on_wake)());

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
