// Changing a window's picture in place: colours, blanks, fills, corners and
// scrolling. Each change is made in `image`; a shown window is redrawn before
// the call returns, a hidden one shows it at its next win_show. No shadow
// cell is ever touched.
#include <cstring>

#include "winlib/cell_colors.h"
#include "winlib/window_geometry.h"
#include <textwin/console.h>
#include <textwin/window.h>

namespace textwin {

namespace {

bool usable(const text_window* window)
{
    return window != nullptr && holds_buffers(*window);
}

// win_show saves no background while `shown` is 1, so this only puts the image out again.
void redraw_if_shown(text_window* window)
{
    if (window->shown != 0) {
        win_show(window);
    }
}

// Visits the area row by row in screen coordinates, both corners included. An area with right <
// left or bottom < top, as from a tiny window's interior, changes nothing. `change` gets the
// character byte; the attribute follows it.
template <typename Change>
void change_cells(const text_window& window, const proper_rect& area, Change change)
{
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            change(image_cell(window, x, y));
        }
    }
}

// Without a border the frame is only blanks, so fills take it in.
proper_rect fill_region(const text_window& window)
{
    // A 10 by 5 window fills 50 cells without a border, 8 * 3 = 24 with one.
    return window.border == BORDER_NONE ? window_proper(window) : window_interior(window);
}

// Keeps the low byte: 321 gives 65 and -1 gives 255.
unsigned char character_of(std::int16_t character)
{
    return static_cast<unsigned char>(character & 0xFF);
}

}  // namespace

}  // namespace textwin

using namespace textwin;

void win_recolor(text_window* window, std::int16_t background, std::int16_t foreground)
{
    if (!usable(window)) {
        return;
    }
    win_mono_colors(window, &background, &foreground);
    const proper_rect proper = window_proper(*window);
    for (int y = proper.top; y <= proper.bottom; ++y) {
        for (int x = proper.left; x <= proper.right; ++x) {
            // Decided by position alone, so the edge cells count as frame even without a border,
            // and so does each cell of a window under three cells wide or high.
            const bool frame =
                y == proper.top || y == proper.bottom || x == proper.left || x == proper.right;
            unsigned char* cell = image_cell(*window, x, y);
            // Interior text keeps its own foreground: only the ground changes.
            cell[1] = frame ? cell_attribute(cell[1], background, foreground)
                            : cell_attribute(cell[1], background, -1);
        }
    }
    redraw_if_shown(window);
}

void win_clear_row(text_window* window, std::int16_t row, std::int16_t background)
{
    if (!usable(window)) {
        return;
    }
    win_mono_colors(window, &background, nullptr);
    const proper_rect proper = window_proper(*window);
    // Row 0, the top frame row, may be blanked; the bottom frame row may not.
    if (row < 0 || row > proper.bottom - 1 - proper.top) {
        // In a window 5 rows high, rows 0 to 3 pass and row 4 is refused.
        return;
    }
    proper_rect span = window_interior(*window);
    // Only the rows are replaced; the columns stay those of the interior, so the side frame cells
    // survive, even in row 0.
    span.top = span.bottom = proper.top + row;
    change_cells(*window, span, [background](unsigned char* cell) {
        cell[0] = ' ';
        cell[1] = cell_attribute(cell[1], background, BLACK);
    });
    if (window->shown != 0) {
        put_row_span(*window, row);
    }
}

void win_fill(text_window* window, std::int16_t foreground, std::int16_t character)
{
    if (!usable(window)) {
        return;
    }
    win_mono_colors(window, nullptr, &foreground);
    change_cells(*window, fill_region(*window),
                 [foreground, fill = character_of(character)](unsigned char* cell) {
                     cell[0] = fill;
                     // The -1 keeps each cell's own background.
                     cell[1] = cell_attribute(cell[1], -1, foreground);
                 });
    redraw_if_shown(window);
}

void win_clear(text_window* window)
{
    if (!usable(window)) {
        return;
    }
    // Attributes stay, so the colours survive the blanking.
    change_cells(*window, fill_region(*window), [](unsigned char* cell) { cell[0] = ' '; });
    redraw_if_shown(window);
}

void win_put_corner(text_window* window, std::int16_t corner, std::int16_t character)
{
    if (!usable(window)) {
        return;
    }
    const proper_rect proper = window_proper(*window);
    // Top left is the case where both flags are false. A code outside the range changes no cell,
    // though a shown window is still redrawn.
    const bool right = corner == CORNER_TOP_RIGHT || corner == CORNER_BOTTOM_RIGHT;
    const bool bottom = corner == CORNER_BOTTOM_LEFT || corner == CORNER_BOTTOM_RIGHT;
    if (corner >= CORNER_TOP_LEFT && corner <= CORNER_BOTTOM_RIGHT) {
        image_cell(*window, right ? proper.right : proper.left,
                   bottom ? proper.bottom : proper.top)[0] = character_of(character);
    }
    redraw_if_shown(window);
}

void win_scroll(text_window* window, std::int16_t direction)
{
    if (!usable(window)) {
        return;
    }
    const proper_rect interior = window_interior(*window);
    const int width = interior.right - interior.left + 1;
    // The width test also keeps a negative width from turning into a huge size_t.
    if (direction == SCROLL_UP && interior.bottom >= interior.top && width > 0) {
        const auto row_bytes = static_cast<std::size_t>(width) * 2;
        // Going down, each row is read before it is overwritten: with interior rows 2 to 4, row 3
        // goes to 2 and row 4 to 3, then row 4 is blanked. Whole cells move, so colours travel
        // with the text.
        for (int y = interior.top; y < interior.bottom; ++y) {
            std::memcpy(image_cell(*window, interior.left, y),
                        image_cell(*window, interior.left, y + 1), row_bytes);
        }
        proper_rect last_row = interior;
        last_row.top = interior.bottom;
        // The blanked row keeps its old attributes.
        change_cells(*window, last_row, [](unsigned char* cell) { cell[0] = ' '; });
    }
    redraw_if_shown(window);
}
