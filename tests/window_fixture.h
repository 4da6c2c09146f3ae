// A window over a patterned screen, and ways to read its buffers and the
// screen under it cell by cell.
#pragma once

#include <cstddef>
#include <string>

#include "screen_fixture.h"
#include "winlib/window.h"

inline int rectangle_cells(const text_window& window)
{
    return (window.right - window.left + 1) * (window.bottom - window.top + 1);
}

// Worked out here rather than through the library, so that a wrong offset in
// either shows.
inline unsigned char* buffer_cell(const text_window& window, unsigned char* buffer, int x, int y)
{
    const int width = window.right - window.left + 1;
    return buffer + (static_cast<std::size_t>(y - window.top) * width + (x - window.left)) * 2;
}

inline cell image_at(const text_window& window, int x, int y)
{
    const unsigned char* at = buffer_cell(window, window.image, x, y);
    return {at[0], at[1]};
}

// A cell of an earlier copy of the image.
inline cell snapshot_at(const text_window& window, const std::string& image, int x, int y)
{
    const int width = window.right - window.left + 1;
    const std::size_t at =
        (static_cast<std::size_t>(y - window.top) * width + (x - window.left)) * 2;
    return {static_cast<unsigned char>(image[at]), static_cast<unsigned char>(image[at + 1])};
}

inline void set_image_cell(text_window& window, int x, int y, cell value)
{
    unsigned char* at = buffer_cell(window, window.image, x, y);
    at[0] = value.character;
    at[1] = value.attribute;
}

inline std::string image_bytes(const text_window& window)
{
    return {reinterpret_cast<const char*>(window.image),
            static_cast<std::size_t>(rectangle_cells(window)) * 2};
}

inline std::string saved_bytes(const text_window& window)
{
    return {reinterpret_cast<const char*>(window.saved),
            static_cast<std::size_t>(rectangle_cells(window)) * 2};
}

// What the screen shows over the window's rectangle, in buffer order.
inline std::string screen_under(const text_window& window)
{
    std::string bytes(static_cast<std::size_t>(rectangle_cells(window)) * 2, '\0');
    gettext(window.left, window.top, window.right, window.bottom, bytes.data());
    return bytes;
}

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

inline cell cell_of(const std::string& screen, int x, int y)
{
    const std::size_t at = static_cast<std::size_t>((y - 1) * 80 + (x - 1)) * 2;
    return {static_cast<unsigned char>(screen[at]), static_cast<unsigned char>(screen[at + 1])};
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
