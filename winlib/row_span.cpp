/*
 * Copies one row of the window's image to the screen, leaving out its edge columns.
 */
#include "winlib/window_geometry.h"
#include <textwin/console.h>

namespace textwin {

void put_row_span(const text_window& window, int row)
{
    const int y = window.top + row;
    puttext(window.left + 1, y, window.right - 1, y, image_cell(window, window.left + 1, y));
}

}  // namespace textwin
