// A framed box with a drop shadow drawn through the console, which is left
// writing inside it.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "winlib/cell_heap.h"
#include "winlib/frame_characters.h"
#include "winlib/shadow_geometry.h"
#include <textwin/console.h>
#include <textwin/window.h>

namespace textwin {

namespace {

constexpr char full_block = static_cast<char>(219);

// Sets the console's text window and tells whether the console took it;
// it keeps the window it had when it refuses.
bool set_text_window(int left, int top, int right, int bottom)
{
    window(left, top, right, bottom);
    text_info info{};
    gettextinfo(&info);
    return info.winleft == left && info.wintop == top && info.winright == right &&
           info.winbottom == bottom;
}

// Rows of the frame, each but the last followed by a line feed and a
// carriage return.
std::size_t build_frame_text(char* text, int border_style, int width, int height)
{
    const frame_characters& frame = frame_of_style(border_style);
    std::size_t length = 0;
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            text[length++] = static_cast<char>(frame_character(frame, x, y, width, height));
        }
        if (y < height) {
            text[length++] = '\n';
            text[length++] = '\r';
        }
    }
    text[length] = '\0';
    return length;
}

// Two blocks on each row of the right part's window. The console scrolls on
// a line feed past its window's bottom row, so the last row gets none: the
// blocks then stay on every row down to the window's bottom.
void build_right_shadow_text(char* text, int rows)
{
    std::size_t length = 0;
    for (int y = 1; y <= rows; ++y) {
        text[length++] = full_block;
        text[length++] = full_block;
        text[length++] = '\r';
        if (y < rows) {
            text[length++] = '\n';
        }
    }
    text[length] = '\0';
}

void build_bottom_shadow_text(char* text, int columns)
{
    std::fill_n(text, columns, full_block);
    text[columns] = '\0';
}

}  // namespace

}  // namespace textwin

using namespace textwin;

int win_draw_box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 std::int16_t background, std::int16_t foreground, std::int16_t border_style,
                 std::int16_t shadow_color)
{
    // A frame needs two columns and two rows for its corners. A box the
    // console refuses as a window is not drawn either.
    if (right - left < 1 || bottom - top < 1 || !set_text_window(left, top, right, bottom)) {
        return 0;
    }
    textbackground(background);
    textcolor(foreground);
    gotoxy(1, 1);
    text_info info{};
    gettextinfo(&info);
    const int width = info.winright - info.winleft + 1;
    const int height = info.winbottom - info.wintop + 1;

    // The right part of the shadow starts a fifth of the box's height down,
    // at least one row; the bottom part 15 percent of its width in from the
    // left edge, at least two columns, so the box seems lifted off the screen.
    const int shadow_top = top + at_least(1, fifth_of_span(bottom - top));
    const int shadow_left = left + at_least(2, fifteen_percent_of_span(right - left));
    const int shadow_rows = bottom + 1 - shadow_top + 1;
    const int shadow_columns = right + 3 - shadow_left;

    // One buffer serves each of the three texts in turn.
    const std::size_t frame_bytes = static_cast<std::size_t>(width + 2) * height;
    const std::size_t right_shadow_bytes = static_cast<std::size_t>(shadow_rows) * 4;
    const std::size_t bottom_shadow_bytes = static_cast<std::size_t>(shadow_columns);
    const std::size_t bytes = std::max({frame_bytes, right_shadow_bytes, bottom_shadow_bytes}) + 1;
    char* text = reinterpret_cast<char*>(cell_heap_take(bytes / 2 + 1));
    if (text == nullptr) {
        cprintf("Error Mallocing\n");
        std::exit(1);
    }

    // With scrolling off the bottom-right corner does not scroll the box.
    _wscroll = 0;
    build_frame_text(text, border_style, width, height);
    cputs(text);

    if (shadow_color != -1) {
        textcolor(shadow_color);
        // A part whose window the console refuses (the screen's edge) is
        // left out rather than written into whatever window is in force.
        if (set_text_window(right + 1, shadow_top, right + 2, bottom + 1)) {
            build_right_shadow_text(text, shadow_rows);
            cputs(text);
        }
        if (set_text_window(shadow_left, bottom + 1, right + 2, bottom + 2)) {
            build_bottom_shadow_text(text, shadow_columns);
            cputs(text);
        }
    }
    _wscroll = 1;

    // A frame of two columns or rows has no inside; what follows then goes
    // into the whole box, as it does for a box without a frame.
    if (border_style == BORDER_NONE || !set_text_window(left + 1, top + 1, right - 1, bottom - 1)) {
        window(left, top, right, bottom);
    }
    textcolor(foreground);
    cell_heap_release(reinterpret_cast<unsigned char*>(text));
    return 0;
}
