// Starting the console and looking into it: what a program or a test uses
// beyond the DOS console operations.
#pragma once

#include <stddef.h>

#include <textwin/export.h>

#ifdef __cplusplus
extern "C" {
#endif

enum console_output {
    // A terminal when standard output is one, otherwise the final screen as
    // plain text at the end of the process.
    CONSOLE_AUTO,
    // Nothing is shown; speaker and timer calls are recorded, not performed.
    CONSOLE_MEMORY
};
typedef enum console_output console_output;

// Starts the console with the output chosen; later calls change nothing.
// Any console operation starts it with CONSOLE_AUTO when this was not
// called. On a terminal, starting takes the signals that end, stop or crash
// the process, so that they give the terminal back first, puts the
// terminal's input in raw mode (Ctrl-C still interrupts), points stdout,
// stdin, cout and cin at the console's screen and keyboard, and draws
// nothing yet: only the cells the program writes are drawn, at the
// terminal's top left.
TEXTWIN_API void console_start(console_output output);
// Ends the console before the process ends, as the end of the process would:
// the last picture is drawn, the tone stopped, and the terminal given back
// (colours reset, the cursor shown unless the program hid it, auto-wrap on,
// the echo and the other settings as they were found); for plain-text
// output the final screen is written now. The console's signal handlers
// stay, but have nothing left to give back: a signal ends the process with
// its usual status. What comes after changes the screen in memory only and
// shows nothing (delay still waits); the console does not start again.
// Ending a console that never started only keeps it from starting.
TEXTWIN_API void console_end(void);

// Brings the terminal up to date now.
TEXTWIN_API void console_flush(void);
// Draws the whole picture again now, as after a return from Ctrl-Z: for a
// program whose children, or whose own writes to the descriptors, wrote to
// the terminal behind the console's back.
TEXTWIN_API void console_redraw(void);

// For a program whose picture is the whole screen, called before the
// console starts: on a terminal, when the program has written every cell,
// every give-back (the end, a signal) leaves the cursor at the start of the
// line below the picture, the terminal scrolled up a line when the picture
// reaches its bottom, so that the shell's next line stands on a line of its
// own; otherwise the cursor is where the program left it.
TEXTWIN_API void console_end_below_picture(void);

// Non-zero when the console shows its screen only once, as plain text at the
// end of the process (standard output is no terminal, or TERM is dumb): no
// one watches the screen while the program runs. Starts the console.
TEXTWIN_API int console_output_is_plain_text(void);

// For a program that counts fast (a record number a million times a second):
// nonzero when a change of the screen made now would be shown now, because its
// frame's time has come or a change held back waits for one; 0 when it
// would only be marked, and always when nothing shows the screen while the
// program runs (output to a file or pipe: only the final screen is written).
// Such a program may write its count only when this says so, and once more
// when it stops counting: every frame then shows the count of its moment.
// Cheap enough to ask at every step: the clock is read only now and then.
TEXTWIN_API int console_frame_wanted(void);

enum console_event_kind { EVENT_BELL, EVENT_SOUND, EVENT_NOSOUND, EVENT_DELAY };
typedef enum console_event_kind console_event_kind;

struct console_event {
    console_event_kind kind;
    unsigned value;  // hertz for EVENT_SOUND, milliseconds for EVENT_DELAY
};

typedef struct console_event console_event;

// What the memory output recorded, oldest first: the first of them, their
// count in *count. Valid until the next console operation.
TEXTWIN_API const console_event* console_recorded_events(size_t* count);
TEXTWIN_API void console_clear_recorded_events(void);

// Stop signals: every signal whose default action ends the process, but for
// SIGQUIT, the faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP,
// SIGSYS) and SIGPIPE and SIGXFSZ; SIGINT, SIGTERM, SIGHUP, SIGUSR1,
// SIGALRM and the real-time signals among them. By default the console
// restores the terminal and ends the process with the signal's usual status. A program
// that must finish a piece of work first calls this before its first console
// operation: the console then only notes the signal, `delay` returns early
// once one is noted, and the program asks `console_stop_signal` when it can
// stop and ends itself (with exit, so that its exit handlers run).
TEXTWIN_API void console_defer_stop_signals(void);
// The first stop signal noted since the start, or 0.
TEXTWIN_API int console_stop_signal(void);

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
TEXTWIN_API void console_leave_signals(void);
// Async-signal-safe, for a program's signal handlers: stops the tone and
// gives the terminal back as the end would (colours reset, the cursor shown,
// auto-wrap on, the settings as they were found). The console stays started.
TEXTWIN_API void console_give_back_terminal(void);
// Async-signal-safe: after console_give_back_terminal, for a program that
// goes on (continued after a stop, say), takes the terminal again: the echo
// off, and the whole picture drawn at the next frame.
TEXTWIN_API void console_take_terminal_again(void);

// Ctrl-C breaks the program at any time, as on DOS (SIGINT: the program's
// handler, or the terminal given back and the process ended). A program
// that takes Ctrl-C as a key calls this with 1: from then on Ctrl-C reaches
// getch as 3 and raises nothing; with 0 it breaks again.
TEXTWIN_API void console_ctrl_c_as_key(int as_key);

// The error (an errno value) of the first write of the console's output
// that failed (a reader gone, a full disk, a file size limit), or 0; for a
// program to report once the console has finished.
TEXTWIN_API int console_output_error(void);

// A line for the user on standard error, such as the reason of a failure,
// ending in a newline. When standard error is a terminal and the console
// runs, the line waits until the console has given the terminal back at the
// end of the process, and then stands on a line of its own below the
// picture; otherwise it is written at once. The write never waits long for
// a terminal that takes nothing.
TEXTWIN_API void console_report_line(const char* line);

#ifdef __cplusplus
}
#endif
