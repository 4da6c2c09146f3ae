// Between the console's signal handlers: which signals stop the program,
// whether the program takes them itself, and how a handler is put in place.
#pragma once

namespace textwin {

// Calls `each` with every stop signal: every signal whose default action
// ends the process, but for a quit (SIGQUIT), the faults of the program's
// own (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) and those
// its own writes raise (SIGPIPE, SIGXFSZ). Among them SIGINT, SIGTERM,
// SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU and the real-time signals.
void for_each_stop_signal(void (*each)(int signal));

// Async-signal-safe. When the program takes the stop signals itself, notes
// the signal (the first one is kept) and is true; otherwise false.
bool note_deferred_stop_signal(int signal);

// Puts the handler in place for the signal, unless the process was started
// with the signal ignored (nohup, a background job of a shell without job
// control): that choice of whoever started the program stands.
void catch_signal(int signal, void (*handler)(int));

}  // namespace textwin
