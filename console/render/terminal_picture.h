// What the terminal shows, as far as the console knows, and the bytes that
// bring it to the console's screen: the frame diff's runs of cells that
// differ, encoded with colour changes and cursor moves kept short.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/render/frame_diff.h"
#include "console/render/screen_view.h"

namespace textwin {

struct terminal_picture {
    int columns = 80;
    int rows = 24;
    bool utf8 = true;
    // Without UTF-8: the terminal shows Latin-1, not only ASCII.
    bool latin1 = false;
    // What each cell of the terminal shows, as the frame diff keeps it.
    shown_cells shown{};
    bool wrap_off = false;
    // The terminal's cursor: its place (0 when not known) and whether it is
    // shown (1), hidden (0) or not known (-1).
    int cursor_x = 0;
    int cursor_y = 0;
    int cursor_shown = 1;
    // Something has been drawn or the cursor placed: the screen is the
    // program's, and the cursor ends where the program leaves it.
    bool drawn = false;
    // What the terminal showed has gone into its scrollback.
    bool pushed_away = false;
};

// A terminal as it is found: nothing of it known but that its cursor shows.
void start_picture(terminal_picture& picture, int columns, int rows, bool utf8);
// After a stop or a size change nothing the terminal shows is known; the
// next frame draws every cell of the program's that fits.
void forget_terminal_contents(terminal_picture& picture, int columns, int rows);

// Appends the frame that shows the screen; nothing when the terminal shows
// it already. Only cells the program has written are drawn; the rest of the
// terminal keeps what it showed before the program. The first frame in which
// the program has written every cell of its screen first scrolls all the
// terminal shows into its scrollback, so that the picture stands on a blank
// terminal of any size and nothing the user had is lost. The frame hides the
// cursor while it draws and leaves it at the console's cursor, shown or
// hidden.
void compose_frame(terminal_picture& picture, const screen_view& screen, std::string& out);

// Appends what gives the terminal back: the colours reset, the cursor at the
// console's cursor and shown or hidden, auto-wrap on.
void compose_farewell(const terminal_picture& picture, const screen_view& screen, bool show_cursor,
                      std::string& out);

// Appends what puts the cursor at the start of a line of its own below the
// picture, scrolling the terminal up a line when the picture reaches its
// bottom; nothing when nothing was drawn.
void compose_step_below(const terminal_picture& picture, const screen_view& screen,
                        std::string& out);

}  // namespace textwin
