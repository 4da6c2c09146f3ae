// Where the parts of a window lie, worked out from its record on every call.
#pragma once

#include <cstddef>

#include <textwin/window.h>

namespace textwin {

// The window without its shadow, in screen coordinates.
struct proper_rect {
    int left;
    int top;
    int right;
    int bottom;
};

inline proper_rect window_proper(const text_window& window)
{
    const bool shadowed = window.shadow != 0;
    return {window.left, window.top, window.right - (shadowed ? 2 : 0),
            window.bottom - (shadowed ? 1 : 0)};
}

// The cells inside the frame. A window less than three cells wide or high
// has none, and then right < left or bottom < top.
inline proper_rect window_interior(const text_window& window)
{
    const proper_rect proper = window_proper(window);
    return {proper.left + 1, proper.top + 1, proper.right - 1, proper.bottom - 1};
}

inline bool holds_buffers(const text_window& window)
{
    return window.image != nullptr && window.saved != nullptr;
}

// Cells in one row of the buffers: the whole rectangle, shadow included.
inline int rectangle_width(const text_window& window)
{
    return window.right - window.left + 1;
}

inline int rectangle_height(const text_window& window)
{
    return window.bottom - window.top + 1;
}

// The cell of `image` at a screen column and row of the rectangle.
inline unsigned char* image_cell(const text_window& window, int x, int y)
{
    const auto number = static_cast<std::size_t>(y - window.top) *
                            static_cast<std::size_t>(rectangle_width(window)) +
                        static_cast<std::size_t>(x - window.left);
    return window.image + number * 2;
}

// Copies one row of the image to the screen, from the column after the left
// frame edge to the column before the rectangle's right edge: the span that a
// row writer can have changed. Row 0 is the top frame row.
void put_row_span(const text_window& window, int row);

}  // namespace textwin
