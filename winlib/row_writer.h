// The one body of the window row writers, shared by the writers of plain
// and of formatted text.
#pragma once

#include <cstdint>

#include <textwin/window.h>

namespace textwin {

enum class text_style { markup, plain, shade };

// Rows are never wider than the screen.
constexpr int widest_row = 256;

// Where a text went in its row, in cells counted from the first text cell.
struct row_placement {
    bool placed = false;  // false: nothing was written at all
    int lead = 0;         // cells left free before the text
    int written = 0;      // cells of the text written; the row's end may cut it
    int text_width = 0;   // text cells in the row
};

// Writes one line of text into one row of the window, placed by the
// alignment code or at a column and cut at the row's end, and on a shown
// window copies the row to the screen. A text cell's attribute follows from
// the colours in effect and, where one of them is -1, its old attribute.
row_placement write_row(text_window* window, std::int16_t alignment, std::int16_t row,
                        std::int16_t background, std::int16_t foreground, const char* text,
                        text_style style);

}  // namespace textwin
