// What the console needs from the operating system, on every system: standard
// output and error, the character set, the clock and the waits, and the
// keyboard. The POSIX forms are in posix_terminal.cpp, posix_clock.cpp and
// keyboard_input.cpp, the Windows ones in windows_platform.cpp and
// windows_keyboard.cpp; what a POSIX terminal needs besides is in
// terminal_platform.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace textwin {

struct pending_keys;

// Whether standard output is a terminal the console can draw on: a terminal
// whose TERM is not `dumb` (an editor's shell buffer, which shows escape
// sequences as they are).
bool standard_output_is_drawing_terminal();
// Whether text for the user is to be encoded in UTF-8, by the character set
// of the user's locale (the program's own locale is left alone).
bool locale_uses_utf8();

// Writes all the bytes to standard output. False once it has gone away (the
// terminal hung up, the reader left); nothing more is written after that.
// Once a stop signal is noted, the writes left wait at most half a second
// in all for a terminal that takes nothing.
bool write_to_output(std::string_view bytes);

bool standard_error_is_terminal();
// One write of the bytes to standard error; a terminal that takes nothing
// is waited for at most half a second.
void write_to_standard_error(std::string_view bytes);

// Milliseconds on a coarse monotonic clock: cheap enough for every change.
std::int64_t coarse_milliseconds();
// Waits the full time on a monotonic clock, calling on_wake (when given)
// after each signal that interrupts it; returns at once, or early, when the
// program takes the stop signals itself and one has been noted.
void wait_milliseconds(unsigned milliseconds, void (*on_wake)());

// Waits for the next key and puts its codes in `keys`; false at the end of
// the input, or once a stop that the program takes itself has been noted.
bool wait_for_key(pending_keys& keys);
// Whether a key waits, without waiting; a key read on the way is put in
// `keys`.
bool key_waiting(pending_keys& keys);

}  // namespace textwin
