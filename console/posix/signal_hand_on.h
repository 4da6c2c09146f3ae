// What a program's own signal handlers were when the console took their
// signals, so that the console's handlers hand each signal on to them once
// the terminal is given back.
#pragma once

#include <csignal>

namespace textwin {

// Notes the action the signal had when the console first took it; later
// calls for the same signal change nothing, so that the console's own
// handlers are never taken for the program's.
void note_action_found(int signal, const struct sigaction& found);

// Async-signal-safe. The details of the signal being handled, as its
// handler received them, for hand_on_to_program.
void keep_signal_details(int signal, siginfo_t* info, void* context);

// Async-signal-safe. Whether the program had a handler of its own for the
// signal (neither the default action nor ignoring it).
bool program_handles(int signal);

// Async-signal-safe. Calls the program's handler of the signal, as the
// signal would have; a handler that was to run once (SA_RESETHAND) is not
// called again after.
void hand_on_to_program(int signal);

// Whether the program asked the console to take no signal at all.
bool signals_left_to_program();

}  // namespace textwin
