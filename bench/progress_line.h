// The progress line alone, on the shown status window, on the console's own
// terminal output (a pseudo-terminal), each way a line for every record:
// - as msgveil writes it;
// - the line written in the window on every line (show_message_number), as
//   msgveil did before it wrote it only for the frames;
// - its floor, the row write: the line's digits formatted by hand and its
//   cells stored straight into a screen in memory, with no console;
// - a bare vsnprintf of the text into a buffer of the same size.
#pragma once

#include <array>
#include <vector>

enum progress_way { AS_MSGVEIL, EVERY_LINE, ROW_WRITE, VSNPRINTF, PROGRESS_WAYS };

// Seconds per line, each way.
using progress_round = std::array<double, PROGRESS_WAYS>;

// Run in a pseudo-terminal: `rounds` rounds, each timing a million lines of
// every way, in an order that turns by one every round; writes one line per
// round to `result_path`.
int time_progress_line(const char* result_path, int rounds);

// The rounds written by time_progress_line; empty when none could be read.
std::vector<progress_round> read_progress_rounds(const char* result_path);
