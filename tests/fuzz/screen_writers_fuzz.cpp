// Screen-level writers with any position, colours and bytes: a row writer
// changes only its stretch of one row, the centred line only the console's
// text window, a box only its own cells and its shadow's, and a restored
// screen is the one that was saved.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "fuzz_screen.h"
#include <textwin/console.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

namespace {

// What the library's own saved screen should hold, carried from one step of an input to the next.
// `bytes` counts only while `held` is true.
struct saved_screen_copy {
    bool held = false;
    std::string bytes;
};

// Compares the screen after one drawn operation with a copy taken just before it. The size is read
// anew each time because an earlier step may have changed the text mode.
void run_one(fuzz_input& in, saved_screen_copy& saved)
{
    text_info info{};
    gettextinfo(&info);
    const std::string before = whole_screen();
    const auto color = [&in] { return static_cast<std::int16_t>(in.in_range(-2, 17)); };
    switch (in.in_range(0, 6)) {
    case 0:
    case 1: {
        const auto column = static_cast<std::int16_t>(in.in_range(-2, info.screenwidth + 2));
        const auto row = static_cast<std::int16_t>(in.in_range(-2, info.screenheight + 2));
        const std::int16_t background = color();
        const std::int16_t foreground = color();
        const std::string text = in.text(120);
        const int kind = in.in_range(0, 3);
        if (kind == 0) {
            win_puts_at(column, row, background, foreground, text.c_str());
        } else if (kind == 1) {
            win_puts_at_plain(column, row, background, foreground, text.c_str());
        } else if (kind == 2) {
            win_printf_at(column, row, background, foreground, "%s", text.c_str());
        } else {
            win_printf_at_plain(column, row, background, foreground, "%s", text.c_str());
        }
        // A row below 1 is expected to land on row 1, so row -2 may change row 1. A row past the
        // bottom matches no cell, and then nothing may change.
        const int written_row = row < 1 ? 1 : row;
        // The stretch is the text and two more cells: "abc" at column 5 may change columns 5 to 9.
        const int end_column = column + static_cast<int>(text.size()) + 1;
        check_changes(before, whole_screen(), [&](int x, int y) {
            return y == written_row && x >= column && x <= end_column;
        });
        break;
    }
    case 2: {
        window(in.in_range(0, info.screenwidth + 1), in.in_range(0, info.screenheight + 1),
               in.in_range(0, info.screenwidth + 1), in.in_range(0, info.screenheight + 1));
        gotoxy(in.in_range(0, 81), in.in_range(0, 51));
        // The corners are drawn independently and may be reversed or off the screen, so the check
        // uses the text window the console reports, not the numbers passed in.
        text_info now{};
        gettextinfo(&now);
        const std::string text = in.text(200);
        if (in.byte() % 2 == 0) {
            win_center_line(text.c_str());
        } else {
            win_center_line_far(text.c_str());
        }
        check_changes(before, whole_screen(), [&](int x, int y) {
            return x >= now.winleft && x <= now.winright && y >= now.wintop && y <= now.winbottom;
        });
        break;
    }
    case 3: {
        const int left = in.in_range(-1, info.screenwidth + 1);
        const int top = in.in_range(-1, info.screenheight + 1);
        const int right = in.in_range(left - 1, info.screenwidth + 1);
        const int bottom = in.in_range(top - 1, info.screenheight + 1);
        const int shadow = in.in_range(-1, 15);
        require(win_draw_box(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                             static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom),
                             color(), color(), static_cast<std::int16_t>(in.in_range(-2, 4)),
                             static_cast<std::int16_t>(shadow)) == 0);
        // start_screen turned scrolling on, and drawing a box at least two cells wide and high
        // must leave it on.
        require(_wscroll == 1 || right - left < 1 || bottom - top < 1);
        // The shadow may reach two columns right and one row down: a box from 10,5 to 20,8 may
        // change cells up to column 22 and row 9.
        check_changes(before, whole_screen(), [&](int x, int y) {
            return x >= left && x <= right + 2 && y >= top && y <= bottom + 1;
        });
        break;
    }
    case 4:
        saved.held = win_screen(SCREEN_SAVE) != nullptr;
        saved.bytes = before;
        break;
    case 5: {
        require(win_screen(SCREEN_RESTORE) == nullptr);
        // A mode change since the save can alter the size, 4000 bytes for 80 by 25 cells but 2000
        // for 40 by 25, and then the two screens cannot be compared.
        if (saved.held && saved.bytes.size() == before.size()) {
            require(whole_screen() == saved.bytes);
        }
        saved.held = false;
        break;
    }
    default:
        any_text_mode(in);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_input in(data, size);
    start_screen(in);
    saved_screen_copy saved;
    while (!in.empty()) {
        run_one(in, saved);
    }
    // The library keeps the saved screen itself, not in `saved`, and many inputs can run in one
    // process, so a save still held is not left for the next input.
    win_screen(SCREEN_RESTORE);
    console_clear_recorded_events();
    return 0;
}
