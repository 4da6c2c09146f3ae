// Between the console's Windows files: the console control events and what
// the backend needs of them.
#pragma once

// The event numbers as the stop signals report them, so that a stopped run
// ends with the status a POSIX system gives: Ctrl-C and Ctrl-Break are the
// interrupt key (SIGINT, 2), closing the console window, a logoff or a
// shutdown take the terminal away (SIGHUP, 1).
constexpr int interrupt_signal = 2;
constexpr int hang_up_signal = 1;

// Puts the console control handler in place; later calls change nothing.
void watch_console_events();

// What gives the console back when an event ends the process at once (the
// program does not take the stop events itself). It runs on the handler's
// own thread, so it must hold off the drawing itself.
void set_console_farewell(void (*farewell_now)());

// Waits the time, or less once a stop event has been noted.
void wait_unless_stopped(unsigned milliseconds);
