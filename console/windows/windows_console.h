// Between the console's Windows files: the console control events and what
// the backend needs of them.
#pragma once

namespace textwin {

// The event numbers as the stop signals report them, so that a stopped run
// ends with the status a POSIX system gives: Ctrl-C and Ctrl-Break are the
// interrupt key (SIGINT, 2), closing the console window, a logoff or a
// shutdown take the terminal away (SIGHUP, 1).
constexpr int interrupt_signal = 2;
constexpr int hang_up_signal = 1;

// What the control handler does with an event.
struct console_event_action {
    int stop_signal;       // the stop noted, 0 when the event is let pass
    bool ended_on_return;  // the system ends the process once the handler returns
};
// Ctrl-C and Ctrl-Break stop the run between two records. Closing the window
// and a shutdown stop it too, but the system ends the process as soon as the
// handler returns (or after about five seconds), so the handler holds on
// while the record is finished. A logoff stops an interactive run as Ctrl-C
// does; a process of the services' session (a task that the Task Scheduler
// runs under a service account) is told of every user's logoff, and goes on.
console_event_action action_of_console_event(unsigned long event, bool services_session);

// The control handler's answer, for the session the process is in: TRUE,
// or the process ends.
int answer_console_event(unsigned long event, bool services_session);

// Puts the console control handler in place; later calls change nothing.
void watch_console_events();

// What gives the console back when an event ends the process at once (the
// program does not take the stop events itself). It runs on the handler's
// own thread, so it must hold off the drawing itself.
void set_console_farewell(void (*farewell_now)());

// The event object that is set once a stop has been noted, for a wait on
// other objects too (the keyboard's).
void* stop_noted_handle();

// The console window as it was found, and taken again after; nothing when
// the console has drawn nothing in it.
void give_back_console_window();
void take_console_window_again();

// Waits the time, or less once a stop event has been noted.
void wait_unless_stopped(unsigned milliseconds);

}  // namespace textwin
