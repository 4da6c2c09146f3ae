// Making a window, putting it on the screen, taking it off, letting it go.
#include "winlib/cell_heap.h"
#include "winlib/frame_characters.h"
#include "winlib/mono_rule.h"
#include "winlib/shadow_geometry.h"
#include "winlib/window_geometry.h"
#include <textwin/console.h>
#include <textwin/window.h>

namespace textwin {

namespace {

// Takes the whole rectangle, shadow strips included, as character and attribute pairs row by row,
// the layout that image_cell indexes.
int get_rectangle(const text_window& window, unsigned char* buffer)
{
    return gettext(window.left, window.top, window.right, window.bottom, buffer);
}

int put_rectangle(const text_window& window, const unsigned char* buffer)
{
    return puttext(window.left, window.top, window.right, window.bottom, buffer);
}

// Null pointers make win_show, win_hide and win_destroy do nothing and let win_create take the
// record again.
void release_buffers(text_window& window)
{
    cell_heap_release(window.image);
    cell_heap_release(window.saved);
    window.image = nullptr;
    window.saved = nullptr;
}

// Covers the interior too; the shadow cells stay as they were captured.
void paint_frame(text_window& window, unsigned char attribute)
{
    const proper_rect proper = window_proper(window);
    const int width = proper.right - proper.left + 1;
    const int height = proper.bottom - proper.top + 1;
    const frame_characters& frame = frame_of_style(window.border);
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            unsigned char* cell = image_cell(window, proper.left + x - 1, proper.top + y - 1);
            cell[0] = frame_character(frame, x, y, width, height);
            cell[1] = attribute;
        }
    }
}

// Dim keeps the character beneath; the other two kinds replace it. An unlisted kind leaves the
// cell alone.
void shade_cell(unsigned char* cell, int shadow_kind)
{
    switch (shadow_kind) {
    case SHADOW_DIM:
        cell[1] = 7;
        break;
    case SHADOW_BLACK:
        cell[0] = 219;
        cell[1] = 0;
        break;
    case SHADOW_GREY:
        cell[0] = 219;
        cell[1] = 8;
        break;
    default:
        break;
    }
}

// The right strip starts at window row R and the bottom strip at window
// column C, both worked out from the window proper's corners; the cells
// before them keep the screen, which gives the shadow its offset look.
void paint_shadow(text_window& window)
{
    const proper_rect proper = window_proper(window);
    const int width = proper.right - proper.left + 1;
    const int height = proper.bottom - proper.top + 1;
    if (height < 2) {
        return;
    }
    // A window of 61 columns by 21 rows has spans of 60 and 20: the right strip covers rows 4 to
    // 21 of columns 62 and 63, the bottom strip columns 8 to 63.
    const int first_row = at_least(2, fifth_of_span(proper.bottom - proper.top));
    const int first_column = at_least(2, fifteen_percent_of_span(proper.right - proper.left));
    for (int y = first_row; y <= height; ++y) {
        for (int x = width + 1; x <= width + 2; ++x) {
            shade_cell(image_cell(window, proper.left + x - 1, proper.top + y - 1), window.shadow);
        }
    }
    for (int x = first_column; x <= width + 2; ++x) {
        shade_cell(image_cell(window, proper.left + x - 1, window.bottom), window.shadow);
    }
}

}  // namespace

}  // namespace textwin

using namespace textwin;

int win_create(text_window* window, std::int16_t left, std::int16_t top, std::int16_t right,
               std::int16_t bottom, std::int16_t background, std::int16_t foreground,
               std::int16_t border_style, std::int16_t shadow_kind)
{
    if (window == nullptr) {
        return 1;
    }
    text_info info{};
    gettextinfo(&info);

    const std::int16_t display = display_of_mode(info.currmode);
    if (display != 0) {
        window->display = display;
    }
    if (display == DISPLAY_MONO) {
        // The background goes first because the foreground is mapped against the mapped
        // background.
        background = mono_background(background);
        foreground = mono_foreground(foreground, background);
    }

    // A reversed rectangle would give a buffer of negative size, and a record
    // that still holds buffers would lose them.
    if (left < 1 || top < 1 || right > info.screenwidth || bottom > info.screenheight ||
        right < left || bottom < top || window->image != nullptr || window->saved != nullptr) {
        return 1;
    }

    window->left = left;
    window->top = top;
    window->right = right;
    window->bottom = bottom;
    window->shown = 0;

    // One column and one row more than the shadow needs must be free.
    if (shadow_kind != SHADOW_NONE) {
        // On an 80 by 25 screen, right may be at most 77 and bottom 23. Otherwise the shadow is
        // dropped and the window is still made.
        if (right <= info.screenwidth - 3 && bottom <= info.screenheight - 2) {
            window->right = static_cast<std::int16_t>(right + 2);
            window->bottom = static_cast<std::int16_t>(bottom + 1);
        } else {
            shadow_kind = SHADOW_NONE;
        }
    }
    window->border = border_style == BORDER_SINGLE || border_style == BORDER_DOUBLE
                         ? border_style
                         : std::int16_t{BORDER_NONE};
    // window_proper takes the enlargement off again when this is nonzero, so it must be set before
    // anything is painted.
    window->shadow = shadow_kind;

    // A 10 by 5 rectangle takes 11 * 6 = 66 cells in each buffer.
    const auto cells = static_cast<std::size_t>(rectangle_width(*window) + 1) *
                       static_cast<std::size_t>(rectangle_height(*window) + 1);
    window->image = cell_heap_take(cells);
    window->saved = cell_heap_take(cells);
    // One buffer may have been obtained without the other and must go back.
    if (!holds_buffers(*window)) {
        release_buffers(*window);
        return 1;
    }

    // The image starts as a copy of the screen, because the shadow's unpainted cells, and the
    // characters under a dim shadow, come from it.
    get_rectangle(*window, window->image);
    // A foreground of 128 + c gives colour c with the blink bit.
    paint_frame(*window, static_cast<unsigned char>(foreground + 16 * (background & 7)));
    if (window->shadow != SHADOW_NONE) {
        paint_shadow(*window);
    }
    // Gives win_hide a background to put back even before the first win_show, which captures it
    // afresh.
    get_rectangle(*window, window->saved);
    return 0;
}

int win_show(text_window* window)
{
    if (window == nullptr || !holds_buffers(*window)) {
        return 0;
    }
    // A window on the screen must not be captured again, or its own cells would become the
    // background that win_hide puts back.
    if (window->shown != 1) {
        get_rectangle(*window, window->saved);
    }
    const int result = put_rectangle(*window, window->image);
    window->shown = 1;
    return result;
}

// Restores the background without looking at `shown`; win_destroy depends on this, as it clears
// the flag first. The next win_show then saves again.
int win_hide(text_window* window)
{
    if (window == nullptr || !holds_buffers(*window)) {
        return 0;
    }
    const int result = put_rectangle(*window, window->saved);
    window->shown = 0;
    return result;
}

void win_destroy(text_window* window)
{
    if (window == nullptr || !holds_buffers(*window)) {
        return;
    }
    // The background goes back while `saved` still exists; a hidden window leaves the screen
    // alone.
    if (window->shown == 1) {
        window->shown = 0;
        win_hide(window);
    }
    release_buffers(*window);
}
