// What a tmux pane shows, read back from `capture-pane -e`, and the screen
// that the drawing program recorded from its console, to compare the two.
#pragma once

#include <string>
#include <vector>

struct pane_cell {
    std::string glyph;    // one character in UTF-8
    int foreground = 39;  // SGR numbers; 39 and 49 are the terminal's own
    int background = 49;
    bool blink = false;
};

// Rows of cells; cells that tmux leaves out at a row's end are blanks in the
// terminal's own colours.
using pane_picture = std::vector<std::vector<pane_cell>>;
pane_picture read_pane_picture(const std::string& capture, int columns, int rows);

struct recorded_screen {
    int width = 0;
    int height = 0;
    int cursor_x = 0;  // screen coordinates
    int cursor_y = 0;
    bool cursor_visible = false;
    std::vector<unsigned char> cells;  // character, attribute; row by row

    unsigned char character(int x, int y) const;
    unsigned char attribute(int x, int y) const;
};
recorded_screen read_recorded_screen(const std::string& text);

// The differences between the pane and the console's screen, cell by cell,
// over what fits the pane; empty when they agree. `rows` of the pane.
std::vector<std::string> picture_differences(const pane_picture& pane,
                                             const recorded_screen& screen, bool utf8);
