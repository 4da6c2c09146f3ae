// The blue window in the upper middle of the screen: the status window of a
// conversion, and the closing banner that takes its place at the end.
#pragma once

#include "console/console.h"
#include "winlib/window.h"

constexpr std::int16_t STATUS_BACKGROUND = BLUE;
constexpr std::int16_t STATUS_FOREGROUND = WHITE;

// Builds it, hidden, in the record (which must hold no buffers).
void create_status_window(text_window* window);
