// Copies of screen rectangles to and from cell buffers.
#include <cstring>

#include "console/console_backend.h"
#include "console/console_state.h"
#include <textwin/console.h>

namespace textwin {

namespace {

// Coordinates count from 1 and both edges belong to the rectangle: at a width of 80, columns 1 to
// 80 pass, 0 and 81 do not. Reversed edges fail too, so a rectangle that passes has at least one
// cell.
bool lies_on_screen(const console_state& state, int left, int top, int right, int bottom)
{
    return left >= 1 && left <= right && right <= state.width && top >= 1 && top <= bottom &&
           bottom <= state.height;
}

}  // namespace

}  // namespace textwin

using namespace textwin;

int gettext(int left, int top, int right, int bottom, void* dest)
{
    const console_state& state = console_for_looking();
    if (dest == nullptr || !lies_on_screen(state, left, top, right, bottom)) {
        return 0;
    }
    // Two bytes a cell: columns 10 to 19 make 10 cells, 20 bytes. Rows follow each other without
    // gaps, so dest needs room for row_bytes times the number of rows.
    const auto row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
    auto* out = static_cast<unsigned char*>(dest);
    for (int y = top; y <= bottom; ++y, out += row_bytes) {
        std::memcpy(out, &state.cells[cell_offset(state, left, y)], row_bytes);
    }
    return 1;
}

int movetext(int left, int top, int right, int bottom, int destleft, int desttop)
{
    const console_state& looked = console_for_looking();
    // The destination is measured only once both of its corners are known
    // to be small numbers.
    if (!lies_on_screen(looked, left, top, right, bottom) || destleft < 1 ||
        destleft > looked.width || desttop < 1 || desttop > looked.height) {
        return 0;
    }
    // A block that would stick out is refused whole, not clipped: 10 columns moved to column 75
    // would end at 84.
    const int destright = destleft + (right - left);
    const int destbottom = desttop + (bottom - top);
    if (!lies_on_screen(looked, destleft, desttop, destright, destbottom)) {
        return 0;
    }
    console_state& state = console();
    // Rows are taken in the order that never overwrites a row not yet
    // copied; memmove does the same within a row.
    const auto row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
    const int rows = bottom - top + 1;
    for (int i = 0; i < rows; ++i) {
        // Rows 1 to 3 moved to row 2 go 3 to 4, 2 to 3, 1 to 2; from the top, row 1 would
        // overwrite row 2 before it was copied.
        const int row = desttop > top ? rows - 1 - i : i;
        std::memmove(&state.cells[cell_offset(state, destleft, desttop + row)],
                     &state.cells[cell_offset(state, left, top + row)], row_bytes);
    }
    note_changed_cells(state, destleft, desttop, destright, destbottom);
    state.backend->screen_changed();
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source)
{
    console_state& state = console_for_looking();
    if (source == nullptr || !lies_on_screen(state, left, top, right, bottom)) {
        return 0;
    }
    // A refused call has returned by now with no cell touched. A return between here and
    // screen_changed would skip the terminal backend's end_operation.
    begin_console_operation(state);
    const auto row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
    const auto* in = static_cast<const unsigned char*>(source);
    // The layout is the one gettext writes, so a saved block fits any rectangle of the same width
    // and height.
    for (int y = top; y <= bottom; ++y, in += row_bytes) {
        std::memcpy(&state.cells[cell_offset(state, left, y)], in, row_bytes);
    }
    note_changed_cells(state, left, top, right, bottom);
    state.backend->screen_changed();
    return 1;
}
