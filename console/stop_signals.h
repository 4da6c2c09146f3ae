// Between the console's signal handlers: whether the program takes the stop
// signals itself, and how a handler is put in place.
#pragma once

// Async-signal-safe. When the program takes the stop signals itself, notes
// the signal (the first one is kept) and is true; otherwise false.
bool note_deferred_stop_signal(int signal);

// Puts the handler in place for the signal, unless the process was started
// with the signal ignored (nohup, a background job of a shell without job
// control): that choice of whoever started the program stands.
void catch_signal(int signal, void (*handler)(int));
