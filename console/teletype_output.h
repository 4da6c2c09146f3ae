// Text written as DOS wrote the standard output to the screen: at the
// cursor, over the whole screen whatever the text window, each character
// taking the attribute its cell has already; past the right edge the text
// goes on at the next row, and below the bottom row the whole screen
// scrolls up.
#pragma once

#include <cstddef>

#include "console/console_state.h"

namespace textwin {

// 7 rings, 8 steps left (not past the first column), 9 goes on to the next
// tab stop (every eighth column), 10 starts the next row (as a C program's
// text stream ended its lines on DOS), 13 returns to the first column; any
// other byte takes a cell. The backend is told of the change.
void write_as_teletype(console_state& state, const char* bytes, std::size_t length);

}  // namespace textwin
