// The characters of a frame, as code page 437 numbers, by border style.
#pragma once

#include <textwin/window.h>

namespace textwin {

struct frame_characters {
    unsigned char top_left;
    unsigned char top_edge;
    unsigned char top_right;
    unsigned char side;
    unsigned char bottom_left;
    unsigned char bottom_edge;
    unsigned char bottom_right;
};

constexpr frame_characters single_frame = {218, 196, 191, 179, 192, 196, 217};
constexpr frame_characters double_frame = {201, 205, 187, 186, 200, 205, 188};
constexpr frame_characters blank_frame = {32, 32, 32, 32, 32, 32, 32};

constexpr const frame_characters& frame_of_style(int border_style)
{
    if (border_style == BORDER_SINGLE) {
        return single_frame;
    }
    if (border_style == BORDER_DOUBLE) {
        return double_frame;
    }
    return blank_frame;
}

// The character of the cell at column `x` of `width` and row `y` of
// `height` of a frame, counted from 1; inside the frame a blank.
constexpr unsigned char frame_character(const frame_characters& frame, int x, int y, int width,
                                        int height)
{
    const bool first_column = x == 1;
    const bool last_column = x == width;
    if (y == 1) {
        return first_column ? frame.top_left : last_column ? frame.top_right : frame.top_edge;
    }
    if (y == height) {
        return first_column  ? frame.bottom_left
               : last_column ? frame.bottom_right
                             : frame.bottom_edge;
    }
    return first_column || last_column ? frame.side : ' ';
}

}  // namespace textwin
