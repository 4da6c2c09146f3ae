// Rows inserted and deleted at the cursor within the text window.
#include <cstring>

#include "console/console_backend.h"
#include "console/console_state.h"
#include <textwin/console.h>

namespace textwin {

namespace {

// Copies the window's part of one row onto another.
void copy_window_row(console_state& state, int from, int to)
{
    // Both edges belong to the window, hence the + 1, and a cell takes two bytes: columns 1 to 80
    // give 160 bytes.
    const auto row_bytes = static_cast<std::size_t>(state.win_right - state.win_left + 1) * 2;
    std::memmove(&state.cells[cell_offset(state, state.win_left, to)],
                 &state.cells[cell_offset(state, state.win_left, from)], row_bytes);
}

void note_rows_changed(console_state& state, int top, int blank_row)
{
    note_changed_cells(state, state.win_left, top, state.win_right, state.win_bottom);
    blank_cells(state, state.win_left, blank_row, state.win_right, blank_row, state.attribute);
    state.backend->screen_changed();
}

}  // namespace

}  // namespace textwin

using namespace textwin;

void insline()
{
    console_state& state = console();
    // Goes from the bottom up so that a row is copied before it is overwritten: with the cursor on
    // row 3 and the bottom at 5, 4 goes to 5, then 3 to 4.
    for (int y = state.win_bottom; y > state.cursor_y; --y) {
        copy_window_row(state, y - 1, y);
    }
    note_rows_changed(state, state.cursor_y, state.cursor_y);
}

void delline()
{
    console_state& state = console();
    // Top down here, since the rows move up; on the window's bottom row nothing is copied, only
    // blanked.
    for (int y = state.cursor_y; y < state.win_bottom; ++y) {
        copy_window_row(state, y + 1, y);
    }
    note_rows_changed(state, state.cursor_y, state.win_bottom);
}
