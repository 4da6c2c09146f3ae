/*
 * Takes the text byte by byte and moves the cursor kept in the shared console state, scrolling
 * through scroll_rectangle_up once the bottom row is full. Only character bytes are stored in the
 * cells, so the attributes stay as they are. The backend hears of the new picture once, after the
 * last byte, while a bell goes to it at once.
 */
#include "console/teletype_output.h"

#include "console/console_backend.h"

namespace textwin {

namespace {

constexpr int tab_width = 8;

// The new bottom row takes the attribute of the cell the cursor is on, as
// the PC's BIOS scrolled.
void next_row(console_state& state)
{
    if (state.cursor_y < state.height) {
        ++state.cursor_y;
        return;
    }
    // Read before the scroll blanks this row. Both callers have set cursor_x to 1 by now, so the
    // row's first cell decides.
    const unsigned char attribute =
        state.cells[cell_offset(state, state.cursor_x, state.cursor_y) + 1];
    scroll_rectangle_up(state, 1, 1, state.width, state.height, attribute);
}

void put_character(console_state& state, unsigned char character)
{
    state.cells[cell_offset(state, state.cursor_x, state.cursor_y)] = character;
    note_changed_cells(state, state.cursor_x, state.cursor_y, state.cursor_x, state.cursor_y);
    if (state.cursor_x < state.width) {
        ++state.cursor_x;
        return;
    }
    state.cursor_x = 1;
    next_row(state);
}

}  // namespace

void write_as_teletype(console_state& state, const char* bytes, std::size_t length)
{
    for (std::size_t at = 0; at < length; ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        switch (byte) {
        case '\a':
            state.backend->bell();
            break;
        case '\b':
            if (state.cursor_x > 1) {
                --state.cursor_x;
            }
            break;
        case '\t':
            // At least one space is written: from column 1 the cursor goes to 9, from 9 to 17. At
            // column 80 of 80, one space wraps to column 1, which ends the loop.
            do {
                put_character(state, ' ');
            } while ((state.cursor_x - 1) % tab_width != 0);
            break;
        case '\n':
            state.cursor_x = 1;
            next_row(state);
            break;
        case '\r':
            state.cursor_x = 1;
            break;
        default:
            put_character(state, byte);
            break;
        }
    }
    state.backend->screen_changed();
}

}  // namespace textwin
