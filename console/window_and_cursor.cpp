// The text window, the cursor, the text mode and the console information.
#include "console/console_backend.h"
#include "console/console_state.h"
#include <textwin/console.h>

namespace textwin {

namespace {

struct mode_size {
    int mode;
    int width;
    int height;
};

// The modes textmode accepts, with their columns and rows; a mode that is not listed here changes
// nothing.
constexpr mode_size mode_sizes[] = {
    {BW40, 40, 25}, {C40, 40, 25}, {BW80, 80, 25}, {C80, 80, 25}, {MONO, 80, 25}, {C4350, 80, 50},
};

}  // namespace

}  // namespace textwin

using namespace textwin;

// Takes screen positions counted from 1, edges included, so a window of one cell is allowed. Edges
// that are out of order or off the screen leave the old window and cursor as they were. The cells
// are not cleared.
void window(int left, int top, int right, int bottom)
{
    const console_state& looked = console_for_looking();
    if (left < 1 || left > right || right > looked.width || top < 1 || top > bottom ||
        bottom > looked.height) {
        return;
    }
    console_state& state = console();
    state.win_left = left;
    state.win_top = top;
    state.win_right = right;
    state.win_bottom = bottom;
    state.cursor_x = left;
    state.cursor_y = top;
    state.backend->screen_changed();
}

// Counts from the window's corner: with a window from column 11 to 70, x may be 1 to 60, and x 5
// puts the cursor at screen column 15. A position outside the window is ignored.
void gotoxy(int x, int y)
{
    const console_state& looked = console_for_looking();
    if (x < 1 || x > looked.win_right - looked.win_left + 1 || y < 1 ||
        y > looked.win_bottom - looked.win_top + 1) {
        return;
    }
    console_state& state = console();
    state.cursor_x = state.win_left + x - 1;
    state.cursor_y = state.win_top + y - 1;
    state.backend->screen_changed();
}

int wherex()
{
    const console_state& state = console_for_looking();
    return state.cursor_x - state.win_left + 1;
}

int wherey()
{
    const console_state& state = console_for_looking();
    return state.cursor_y - state.win_top + 1;
}

// The window's edges are given as screen positions, but the cursor is counted from the window's
// corner, as wherex and wherey give it.
void gettextinfo(text_info* info)
{
    if (info == nullptr) {
        return;
    }
    const console_state& state = console_for_looking();
    const auto byte = [](int value) { return static_cast<unsigned char>(value); };
    info->winleft = byte(state.win_left);
    info->wintop = byte(state.win_top);
    info->winright = byte(state.win_right);
    info->winbottom = byte(state.win_bottom);
    info->attribute = state.attribute;
    info->normattr = state.normattr;
    info->currmode = byte(state.mode);
    info->screenheight = byte(state.height);
    info->screenwidth = byte(state.width);
    info->curx = byte(state.cursor_x - state.win_left + 1);
    info->cury = byte(state.cursor_y - state.win_top + 1);
}

void _setcursortype(int cursor_type)
{
    console_state& state = console();
    state.cursor_shape = cursor_type;
    state.backend->screen_changed();
}

void textmode(int mode)
{
    // Replaced by the real mode before the search, since the table has no entry for LASTMODE.
    if (mode == LASTMODE) {
        mode = console_for_looking().last_mode;
    }
    for (const mode_size& size : mode_sizes) {
        if (size.mode != mode) {
            continue;
        }
        console_state& state = console();
        // Saved before the mode is overwritten, so repeated LASTMODE calls switch between two
        // modes. Setting the current mode again makes both the same, and LASTMODE then stays in
        // it.
        state.last_mode = state.mode;
        state.mode = mode;
        // The new size comes first, because the blanking and the window below take their bounds
        // from it.
        state.width = size.width;
        state.height = size.height;
        blank_cells(state, 1, 1, state.width, state.height, 7);
        state.win_left = 1;
        state.win_top = 1;
        state.win_right = state.width;
        state.win_bottom = state.height;
        state.cursor_x = 1;
        state.cursor_y = 1;
        state.attribute = 7;
        state.normattr = 7;
        // Setting a mode on a PC also set the cursor's shape back.
        state.cursor_shape = _NORMALCURSOR;
        state.backend->screen_changed();
        return;
    }
}
