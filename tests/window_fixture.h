// A window over a patterned screen, and whole-screen copies cut and laid
// over with a window's cells.
#pragma once

#include <cstddef>
#include <string>

#include "screen_fixture.h"
#include "window_reading.h"
#include <textwin/window.h>

// A whole-screen copy (80 columns) with a rectangle of cells laid over it.
inline std::string with_rectangle(std::string screen, const std::string& cells, int left, int top,
                                  int width)
{
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 2;
    for (std::size_t row = 0; row * row_bytes < cells.size(); ++row) {
        const std::size_t at = ((top - 1 + row) * 80 + (left - 1)) * 2;
        screen.replace(at, row_bytes, cells, row * row_bytes, row_bytes);
    }
    return screen;
}

// The cells of a rectangle of a whole-screen copy, in buffer order.
inline std::string rectangle_of(const std::string& screen, int left, int top, int right, int bottom)
{
    std::string cells;
    for (int y = top; y <= bottom; ++y) {
        cells += screen.substr(static_cast<std::size_t>((y - 1) * 80 + (left - 1)) * 2,
                               static_cast<std::size_t>(right - left + 1) * 2);
    }
    return cells;
}

class window_test : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        fill_screen_pattern();
    }
    void TearDown() override { win_destroy(&window); }

    // The status window's place: its rectangle is columns 25-58, rows 5-12.
    void create_status_window(std::int16_t border = BORDER_DOUBLE)
    {
        ASSERT_EQ(win_create(&window, 25, 5, 56, 11, BLUE, WHITE, border, SHADOW_GREY), 0);
    }

    text_window window{};
};
