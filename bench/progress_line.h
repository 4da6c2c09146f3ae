// The progress line alone: win_printf of the conversion's format on the shown
// status window, on the console's own terminal output, against a bare
// vsnprintf of the same text into a buffer of the same size.
#pragma once

#include <vector>

struct progress_round {
    double win_printf_seconds;  // per line
    double vsnprintf_seconds;
};

// Run in a pseudo-terminal: `rounds` rounds, each timing a million lines of
// both, in turn first; writes one line per round to `result_path`.
int time_progress_line(const char* result_path, int rounds);

// The rounds written by time_progress_line; empty when none could be read.
std::vector<progress_round> read_progress_rounds(const char* result_path);
