// Starting the console and looking into it: what a program or a test uses
// beyond the DOS console operations.
#pragma once

#include <span>
#include <string_view>

enum console_output {
    // A terminal when standard output is one, otherwise the final screen as
    // plain text at the end of the process.
    CONSOLE_AUTO,
    // Nothing is shown; speaker and timer calls are recorded, not performed.
    CONSOLE_MEMORY
};

// Starts the console with the output chosen; later calls change nothing.
// Any console operation starts it with CONSOLE_AUTO when this was not
// called. On a terminal, starting takes the signals that end, stop or crash
// the process, so that they give the terminal back first, turns the echo of
// typed keys off (Ctrl-C still interrupts), and draws nothing yet: only the
// cells the program writes are drawn, at the terminal's top left.
void console_start(console_output output);
// Ends the console before the process ends, as the end of the process would:
// the last picture is drawn, the tone stopped, and the terminal given back
// (colours reset, the cursor shown unless the program hid it, auto-wrap on,
// the echo and the other settings as they were found); for plain-text
// output the final screen is written now. The console's signal handlers
// stay, but have nothing left to give back: a signal ends the process with
// its usual status. What comes after changes the screen in memory only and
// shows nothing (delay still waits); the console does not start again.
// Ending a console that never started only keeps it from starting.
void console_end();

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

// Stop signals: every signal whose default action ends the process, but for
// SIGQUIT, the faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP,
// SIGSYS) and SIGPIPE and SIGXFSZ; SIGINT, SIGTERM, SIGHUP, SIGUSR1,
// SIGALRM and the real-time signals among them. By default the console
// restores the terminal and ends the process with the signal's usual status. A program
// that must finish a piece of work first calls this before its first console
// operation: the console then only notes the signal, `delay` returns early
// once one is noted, and the program asks `console_stop_signal` when it can
// stop and ends itself (with exit, so that its exit handlers run).
void console_defer_stop_signals();
// The first stop signal noted since the start, or 0.
int console_stop_signal();

// A signal handler that the program installed before the console started
// is kept: for a signal that ends or stops the process the console gives
// the terminal back, then calls the program's handler, and when that
// returns takes the terminal again (echo off, the whole picture drawn at
// the next frame); for SIGCONT and SIGWINCH it calls the program's handler
// after its own part.
//
// A program that handles the signals itself calls this before the console
// starts: the console then takes no signal at all, and gives the terminal
// back at a signal only when the program's handler calls
// console_give_back_terminal.
void console_leave_signals();
// Async-signal-safe, for a program's signal handlers: stops the tone and
// gives the terminal back as the end would (colours reset, the cursor shown,
// auto-wrap on, the settings as they were found). The console stays started.
void console_give_back_terminal();
// Async-signal-safe: after console_give_back_terminal, for a program that
// goes on (continued after a stop, say), takes the terminal again: the echo
// off, and the whole picture drawn at the next frame.
void console_take_terminal_again();

// The error (an errno value) of the first write of the console's output
// that failed (a reader gone, a full disk, a file size limit), or 0; for a
// program to report once the console has finished.
int console_output_error();

// A line for the user on standard error, such as the reason of a failure,
// ending in a newline. When standard error is a terminal and the console
// runs, the line waits until the console has given the terminal back at the
// end of the process, and then stands on a line of its own below the
// picture; otherwise it is written at once. The write never waits long for
// a terminal that takes nothing.
void console_report_line(std::string_view line);
