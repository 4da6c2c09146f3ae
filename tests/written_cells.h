// A screen of cells as the console keeps it, for tests of what a frame
// shows: 80 x 25 of blanks in grey on black to start, and text written at a
// cell the way the console writes it, its columns noted as written. A
// fixture derives from it beside testing::Test; a test may change the size
// and the cells.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console_state.h"

class written_cells {
protected:
    written_cells()
    {
        cells_.assign(static_cast<std::size_t>(width_ * height_) * 2, 0);
        for (std::size_t i = 0; i < cells_.size(); i += 2) {
            cells_[i] = ' ';
            cells_[i + 1] = 7;
        }
    }

    // Writes text at a cell (x and y from 1), noting the change.
    void write(int x, int y, const std::string& text, unsigned char attribute = 7)
    {
        for (const char c : text) {
            const auto at = (static_cast<std::size_t>(y - 1) * width_ + (x - 1)) * 2;
            cells_[at] = static_cast<unsigned char>(c);
            cells_[at + 1] = attribute;
            const auto column = static_cast<unsigned>(x - 1);
            written_[static_cast<std::size_t>(y - 1)].bits[column / 64] |= std::uint64_t{1}
                                                                           << (column % 64);
            ++x;
        }
    }

    int width_ = 80;
    int height_ = 25;
    std::vector<unsigned char> cells_;
    std::array<textwin::written_columns, textwin::max_screen_height> written_{};
};
