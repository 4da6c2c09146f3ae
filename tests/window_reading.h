// Reading a window's buffers and the screen under it, cell by cell: the one
// reader of window images that the unit tests and the fuzz targets share.
// No GoogleTest here, so that the fuzz targets can use it.
#pragma once

#include <cstddef>
#include <string>

#include "screen_reading.h"
#include <textwin/console.h>
#include <textwin/window.h>

inline std::size_t rectangle_cells(const text_window& window)
{
    return static_cast<std::size_t>(window.right - window.left + 1) *
           static_cast<std::size_t>(window.bottom - window.top + 1);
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

// The first `cells` cells of a buffer, in buffer order.
inline std::string buffer_bytes(const unsigned char* buffer, std::size_t cells)
{
    return {reinterpret_cast<const char*>(buffer), cells * 2};
}

inline std::string image_bytes(const text_window& window)
{
    return buffer_bytes(window.image, rectangle_cells(window));
}

inline std::string saved_bytes(const text_window& window)
{
    return buffer_bytes(window.saved, rectangle_cells(window));
}

// What the screen shows over the window's rectangle, in buffer order.
inline std::string screen_under(const text_window& window)
{
    std::string bytes(rectangle_cells(window) * 2, '\0');
    gettext(window.left, window.top, window.right, window.bottom, bytes.data());
    return bytes;
}
