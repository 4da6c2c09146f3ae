// The red failure notices: a window in the lower half of the screen, a few
// lines, and a falling siren.
#pragma once

#include <cstdint>

constexpr std::int16_t NOTICE_USAGE = 1;           // fewer than two arguments
constexpr std::int16_t NOTICE_BAD_MODE = 2;        // the first is no mode keyword
constexpr std::int16_t NOTICE_OPEN_FAILED = 3;     // text: the control file's path
constexpr std::int16_t NOTICE_CONVERT_FAILED = 4;  // text: the area path

// Kinds 1-3 end the process with status 1 and leave the notice on screen.
// Kind 4 pauses, takes the notice away again and returns; its caller ends the
// process. A stop signal during the siren or the pause ends the process at
// once with 128 + the signal's number.
void show_notice(std::int16_t kind, const char* text);
