// Which cells of the console's screen the outside world does not show yet:
// the one diff beneath every backend that draws a frame, whatever it then
// turns the cells into (bytes for a terminal, calls for a Windows console).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "console/render/screen_view.h"

namespace textwin {

// What one cell of the outside world shows: character << 8 | attribute, or
// unknown_cell. Row by row, max_screen_width cells to a row.
using shown_cells = std::array<std::uint32_t, max_screen_width * max_screen_height>;
constexpr std::uint32_t unknown_cell = 0x10000;

// A cell beyond the screen after a change of text mode: what the PC showed
// there once the mode had blanked its screen.
constexpr std::uint32_t blank_screen_cell = (std::uint32_t{' '} << 8U) | 7U;

inline std::size_t shown_index(int x, int y)
{
    return static_cast<std::size_t>(y - 1) * max_screen_width + static_cast<std::size_t>(x - 1);
}

inline std::uint32_t screen_cell(const screen_view& screen, int x, int y)
{
    if (x > screen.width || y > screen.height) {
        return blank_screen_cell;
    }
    const auto at = (static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(screen.width) +
                     static_cast<std::size_t>(x - 1)) *
                    2;
    return (std::uint32_t{screen.cells[at]} << 8U) | screen.cells[at + 1];
}

// Calls on_run(y, first_x, last_x) for each run of neighbouring cells of a
// row, within `columns` x `rows` (the outside world's size, clipped to the
// largest screen), that the program has written and that differ from what
// is shown. Before the call the run's cells are in `shown` as they are to be
// drawn: each cell of the screen is read once, so that a frame drawn while
// the program writes (the frame keeper's) draws what it records, and the
// next frame mends what changed meanwhile. Cells the program never wrote
// are left as the outside world showed them.
namespace frame_cells {
template <typename run_handler>
void for_each_changed_run(shown_cells& shown, const screen_view& screen, int columns, int rows,
                          run_handler&& on_run)
{
    const int last_row = std::min(rows, static_cast<int>(max_screen_height));
    const int last_column = std::min(columns, static_cast<int>(max_screen_width));
    for (int y = 1; y <= last_row; ++y) {
        const written_columns& written = screen.written[static_cast<std::size_t>(y - 1)];
        // Takes the cell into `shown` when it is to be drawn.
        const auto take_if_changed = [&](int x) {
            if (!written.holds(x)) {
                return false;
            }
            const std::uint32_t cell = screen_cell(screen, x, y);
            std::uint32_t& shown_cell = shown[shown_index(x, y)];
            if (shown_cell == cell) {
                return false;
            }
            shown_cell = cell;
            return true;
        };
        int x = 1;
        while (x <= last_column) {
            if (!take_if_changed(x)) {
                ++x;
                continue;
            }
            int last = x;
            while (last < last_column && take_if_changed(last + 1)) {
                ++last;
            }
            on_run(y, x, last);
            x = last + 1;
        }
    }
}
}  // namespace frame_cells

}  // namespace textwin
