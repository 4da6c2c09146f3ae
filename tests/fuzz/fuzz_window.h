// A window of any geometry for the window fuzz targets: inside, at the edges
// of and outside the screen, with and without shadow, every border style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "fuzz_screen.h"
#include "window_reading.h"
#include "winlib/window_geometry.h"
#include <textwin/console.h>
#include <textwin/window.h>

inline std::size_t buffer_cells(const text_window& w)
{
    return static_cast<std::size_t>(textwin::rectangle_width(w) + 1) *
           static_cast<std::size_t>(textwin::rectangle_height(w) + 1);
}

// The image with its spare cells past the rectangle.
inline std::string whole_image_bytes(const text_window& w)
{
    return buffer_bytes(w.image, buffer_cells(w));
}

// Aborts when a byte of the image changed outside the rectangle's cells or
// in a cell (screen column, row) that `changed_cell_allowed` refuses.
template <typename allowed>
void check_image_changes(const text_window& window, const std::string& before,
                         allowed changed_cell_allowed)
{
    const auto width = static_cast<std::size_t>(textwin::rectangle_width(window));
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == static_cast<char>(window.image[i])) {
            continue;
        }
        const std::size_t number = i / 2;
        require(number < rectangle_cells(window));
        require(changed_cell_allowed(window.left + static_cast<int>(number % width),
                                     window.top + static_cast<int>(number / width)));
    }
}

// 0 when the window was made; its spare cells past the rectangle, which
// belong to no screen position, are then marked so that a stray write shows.
inline int create_any_window(fuzz_input& in, const text_info& info, text_window& window)
{
    const auto left = static_cast<std::int16_t>(in.in_range(-2, info.screenwidth + 2));
    const auto top = static_cast<std::int16_t>(in.in_range(-2, info.screenheight + 2));
    const auto right = static_cast<std::int16_t>(in.in_range(left - 2, info.screenwidth + 2));
    const auto bottom = static_cast<std::int16_t>(in.in_range(top - 2, info.screenheight + 2));
    const auto background = static_cast<std::int16_t>(in.in_range(0, 15));
    const auto foreground = static_cast<std::int16_t>(in.in_range(0, 15 + 128));
    const auto border = static_cast<std::int16_t>(in.in_range(-2, 4));
    const auto shadow = static_cast<std::int16_t>(in.in_range(0, 3));
    if (win_create(&window, left, top, right, bottom, background, foreground, border, shadow) !=
        0) {
        return 1;
    }
    const std::size_t rectangle = rectangle_cells(window) * 2;
    std::memset(window.image + rectangle, 0xA5, buffer_cells(window) * 2 - rectangle);
    return 0;
}
