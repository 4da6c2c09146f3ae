// The blue window in the upper middle of the screen: the status window of a
// conversion, and the closing banner that takes its place at the end.
#pragma once

#include <cstdint>

#include <textwin/console.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

constexpr std::int16_t STATUS_BACKGROUND = BLUE;
constexpr std::int16_t STATUS_FOREGROUND = WHITE;

// Builds it, hidden, in the record (which must hold no buffers).
void create_status_window(text_window* window);

// The progress line of the status window: "Message # " and the record's
// 16-bit message number, 0 to 65535, centred on a row that holds nothing
// else, whatever the row showed before.
void show_message_number(text_window* window, std::int16_t msg_number);

// The conversion's progress line on the shown status window, as
// show_message_number writes it: the number of the record read last. A run
// reads millions of records a second and a terminal shows some sixty frames,
// so the number goes into the window only when a frame is to be drawn, and
// once more when the run ends: every frame, and the final screen, shows the
// number of its moment.
struct progress_line {
    text_window* window;
    std::int16_t number;
    bool unwritten;  // `number` is not in the window yet
    bool started;    // the first number was written and drawn
    bool watched;    // something shows the screen while the run goes on
    int until_ask;   // records left before the console is asked again
};

// The console is asked about a frame every so many records: a frame comes
// at most that many records late, and still shows the number of its moment.
constexpr int PROGRESS_ASK_EVERY = 16;

// Starts the line on `window`, with nothing on it yet.
void start_progress(progress_line* line, text_window* window);
// The first number is written and drawn at once, with whatever the window
// holds: no frame held back from before is left to show an older picture.
void show_first_progress(progress_line* line, std::int16_t msg_number);

inline void show_progress(progress_line* line, std::int16_t msg_number)
{
    if (!line->started) {
        show_first_progress(line, msg_number);
        return;
    }
    line->number = msg_number;
    if (!line->watched || --line->until_ask != 0) {
        line->unwritten = true;
        return;
    }
    line->until_ask = PROGRESS_ASK_EVERY;
    line->unwritten = console_frame_wanted() == 0;
    if (!line->unwritten) {
        show_message_number(line->window, msg_number);
    }
}

// The run has ended: the last number shown goes into the window.
void settle_progress(progress_line* line);
