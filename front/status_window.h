// The blue window in the upper middle of the screen: the status window of a
// conversion, and the closing banner that takes its place at the end.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "winlib/window.h"

constexpr std::int16_t STATUS_BACKGROUND = BLUE;
constexpr std::int16_t STATUS_FOREGROUND = WHITE;

// Builds it, hidden, in the record (which must hold no buffers).
void create_status_window(text_window* window);

// The progress line of the status window: "Message # " and the record's
// 16-bit message number, 0 to 65535, centred on a row that holds nothing
// else, whatever the row showed before.
void show_message_number(text_window* window, std::int16_t msg_number);
