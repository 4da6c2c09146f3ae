// Reading the console's screen back through the console's own operations:
// the one reader that the unit tests, the front-end tests, the fuzz targets
// and the drawing program of the terminal tests share. No GoogleTest here,
// so that the fuzz targets can use it.
#pragma once

#include <cstddef>
#include <string>

#include <textwin/console.h>

struct cell {
    unsigned char character;
    unsigned char attribute;
    bool operator==(const cell&) const = default;
};

// The whole screen of the current text mode, row by row, a character and an
// attribute to a cell.
inline std::string whole_screen()
{
    text_info info{};
    gettextinfo(&info);
    std::string bytes(static_cast<std::size_t>(info.screenwidth) * info.screenheight * 2, '\0');
    gettext(1, 1, info.screenwidth, info.screenheight, bytes.data());
    return bytes;
}

// The cell at a screen column and row of a copy taken by whole_screen in the
// current text mode.
inline cell saved_cell(const std::string& screen, int x, int y)
{
    text_info info{};
    gettextinfo(&info);
    const std::size_t at =
        (static_cast<std::size_t>(y - 1) * info.screenwidth + static_cast<std::size_t>(x - 1)) * 2;
    return {static_cast<unsigned char>(screen[at]), static_cast<unsigned char>(screen[at + 1])};
}
