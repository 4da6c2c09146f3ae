// Moving a window to a new top-left corner. The picture travels unchanged,
// shadow cells included; only the position, the saved background and the
// screen change.
#include "winlib/window_geometry.h"
#include <textwin/console.h>
#include <textwin/window.h>

namespace textwin {

namespace {

// The two moves differ only in whether the old place gets its background
// back before the window is shown at the new one.
int move_window(text_window* window, std::int16_t x, std::int16_t y, bool give_back_old_place)
{
    if (window == nullptr || !holds_buffers(*window)) {
        return 1;
    }
    text_info info{};
    gettextinfo(&info);
    // Worked out in int: a far-off x or y must be refused, not wrap around.
    const int right = window->right + (x - window->left);
    const int bottom = window->bottom + (y - window->top);
    if (x < 1 || y < 1 || right > info.screenwidth || bottom > info.screenheight) {
        return 1;
    }
    if (give_back_old_place) {
        win_hide(window);
    }
    window->left = x;
    window->top = y;
    window->right = static_cast<std::int16_t>(right);
    window->bottom = static_cast<std::int16_t>(bottom);
    // A window hidden above, or never shown, saves what lies under the new
    // place first; a shown one keeps the background it saved before.
    win_show(window);
    return 0;
}

}  // namespace

}  // namespace textwin

using namespace textwin;

int win_move(text_window* window, std::int16_t x, std::int16_t y)
{
    return move_window(window, x, y, true);
}

int win_move_no_hide(text_window* window, std::int16_t x, std::int16_t y)
{
    return move_window(window, x, y, false);
}
