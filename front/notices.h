// The red failure notices: a window in the lower half of the screen, a few
// lines, and a falling siren.
#pragma once

#include <cstdint>

constexpr std::int16_t NOTICE_USAGE = 1;           // fewer than two arguments
constexpr std::int16_t NOTICE_BAD_MODE = 2;        // the first is no mode keyword
constexpr std::int16_t NOTICE_OPEN_FAILED = 3;     // text: the control file's path
constexpr std::int16_t NOTICE_CONVERT_FAILED = 4;  // text: the area path
constexpr std::int16_t NOTICE_WRITE_FAILED = 5;    // text: the area path

// Kinds 1-3 end the process with status 1 and leave the notice on screen.
// Kinds 4 and 5 pause, take the notice away again and return; the caller
// ends the process. A stop signal during the siren or the pause ends the
// process at once with 128 + the signal's number. The texts are shown
// character for character. When no one watches the screen (the console
// writes it as plain text at the end) there is neither siren nor pause.
void show_notice(std::int16_t kind, const char* text);

// For a run that goes on after the failure, with the next area: the notice
// of kind 3, 4 or 5 with its siren and pause, then taken away again.
void show_passing_notice(std::int16_t kind, const char* text);
