// The console's screen as a backend reads it to show it.
#pragma once

#include <span>

#include "console/console_state.h"

namespace textwin {

struct screen_view {
    std::span<const unsigned char> cells;  // width x height cells, row by row
    int width;
    int height;
    // Per row, the columns the program has written.
    std::span<const written_columns> written;
    int cursor_x;  // screen coordinates
    int cursor_y;
    bool cursor_visible;
};

inline screen_view view_of(const console_state& state)
{
    const auto cell_bytes = static_cast<std::size_t>(state.width * state.height) * 2;
    return {std::span(state.cells).first(cell_bytes),
            state.width,
            state.height,
            state.written,
            state.cursor_x,
            state.cursor_y,
            state.cursor_shape != 0};
}

// Whether the program has written every cell (a clrscr, say): then what the
// terminal showed before is no part of the picture, and a backend moves it
// out of the way.
inline bool every_cell_written(const screen_view& screen)
{
    for (int y = 1; y <= screen.height; ++y) {
        for (int x = 1; x <= screen.width; ++x) {
            if (!screen.written[static_cast<std::size_t>(y - 1)].holds(x)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace textwin
