// Starting the console and looking into it: what a program or a test uses
// beyond the DOS console operations.
#pragma once

#include <span>

enum console_output {
    // A terminal when standard output is one, otherwise the final screen as
    // plain text at the end of the process.
    CONSOLE_AUTO,
    // Nothing is shown; speaker and timer calls are recorded, not performed.
    CONSOLE_MEMORY
};

// Chooses the output once, before the first console operation; later calls
// change nothing. Any console operation starts the console with
// CONSOLE_AUTO when this was not called.
void console_start(console_output output);

// Brings the terminal up to date now.
void console_flush();

enum console_event_kind { EVENT_BELL, EVENT_SOUND, EVENT_NOSOUND, EVENT_DELAY };

struct console_event {
    console_event_kind kind;
    unsigned value;  // hertz for EVENT_SOUND, milliseconds for EVENT_DELAY
};

// What the memory output recorded, oldest first.
std::span<const console_event> console_recorded_events();
void console_clear_recorded_events();

// Stop signals (SIGINT, SIGTERM, SIGHUP). By default the console restores the
// terminal and ends the process with the signal's usual status. A program
// that must finish a piece of work first calls this before its first console
// operation: the console then only notes the signal, `delay` returns early
// once one is noted, and the program asks `console_stop_signal` when it can
// stop and ends itself (with exit, so that its exit handlers run).
void console_defer_stop_signals();
// The first stop signal noted since the start, or 0.
int console_stop_signal();
