// The C and C++ standard streams while the console owns a terminal: what a
// program writes to standard output (printf, puts, putchar, cout) goes into
// the console's screen at the cursor, as DOS wrote it (teletype_output.h),
// in order with the console calls around it; what it reads from standard
// input (scanf, gets, getchar, cin) is read a line at a time from the
// console's keyboard and echoed at the cursor. The standard descriptors stay
// as they are, so that a child process finds the real terminal.
#pragma once

namespace textwin {

// Takes the streams: standard output always, standard input when the
// keyboard reads the same terminal. What the program had written to the
// standard output before goes out first.
void take_standard_streams(bool with_input);
// Gives them back, as the console gives the terminal back at its end; a
// stream the program kept goes on to the original one.
void give_back_standard_streams();
// In a child forked from the program: the streams go straight to the
// terminal again, as in any child. Async-signal-safe.
void leave_standard_streams_in_child();

}  // namespace textwin
