// Surface operations and moves on windows of any geometry: the image changes
// only inside the window proper (moves never change it), no shadow cell and
// no spare byte past the rectangle changes, and the screen changes only
// inside the rectangle before or after the call.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "fuzz_screen.h"
#include "fuzz_window.h"
#include "winlib/window_geometry.h"
#include <textwin/console.h>
#include <textwin/window.h>

using namespace textwin;

namespace {

// Screen cells with both edges included, so a reversed rectangle holds none.
struct rectangle {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

rectangle rectangle_of(const text_window& w)
{
    return {w.left, w.top, w.right, w.bottom};
}

void run_one(text_window& window, fuzz_input& in)
{
    const rectangle before_rect = rectangle_of(window);
    const proper_rect proper = window_proper(window);
    const std::string image_before = whole_image_bytes(window);
    const std::string screen_before = whole_screen();
    const auto color = [&in] { return static_cast<std::int16_t>(in.in_range(-2, 17)); };
    // Operations 0 and 1 are the moves. The image check below relies on that numbering, so another
    // kind of move must also come before 2.
    const int operation = in.in_range(0, 10);
    switch (operation) {
    case 0:
        win_move(&window, in.any_int16(), in.any_int16());
        break;
    case 1:
        win_move_no_hide(&window, static_cast<std::int16_t>(in.in_range(-2, 82)),
                         static_cast<std::int16_t>(in.in_range(-2, 52)));
        break;
    case 2:
        win_recolor(&window, color(), color());
        break;
    case 3:
        win_clear_row(&window, static_cast<std::int16_t>(in.in_range(-3, 55)), color());
        break;
    case 4:
        win_fill(&window, color(), in.any_int16());
        break;
    case 5:
        win_clear(&window);
        break;
    case 6:
        win_put_corner(&window, static_cast<std::int16_t>(in.in_range(-1, 6)), in.any_int16());
        break;
    case 7:
        win_scroll(&window, static_cast<std::int16_t>(in.in_range(-1, 3)));
        break;
    case 8:
        win_show(&window);
        break;
    case 9:
        win_hide(&window);
        break;
    default:
        win_puts(&window, WIN_PAD, static_cast<std::int16_t>(in.in_range(-1, 55)), color(), color(),
                 in.text(90).c_str());
        break;
    }

    // Image bytes are mapped to screen positions from the window's corner after the call. That
    // does not matter for moves, which may not change the image at all; the other operations must
    // leave the corner where it was when `proper` was measured. In a rectangle 12 wide at column
    // 5, byte 26 is cell 13: column 6, one row below the top.
    check_image_changes(window, image_before, [&](int x, int y) {
        return operation >= 2 && x >= proper.left && x <= proper.right && y >= proper.top &&
               y <= proper.bottom;
    });
    // A move may change cells where the window was and where it now is, but none between: going
    // from columns 5 to 14 to columns 20 to 29, column 17 must stay as it was.
    const rectangle after_rect = rectangle_of(window);
    check_changes(screen_before, whole_screen(),
                  [&](int x, int y) { return before_rect.holds(x, y) || after_rect.holds(x, y); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_input in(data, size);
    const text_info info = start_screen(in);
    text_window window{};
    // Taken before the window is made, so that the comparison below also catches a failed
    // win_create that drew something.
    const std::string screen_at_start = whole_screen();
    if (create_any_window(in, info, window) != 0) {
        // Nothing happens to a record that holds no buffers.
        require(win_move(&window, 2, 2) == 1);
        win_recolor(&window, 1, 15);
        win_fill(&window, 15, 'x');
        win_scroll(&window, SCROLL_UP);
        require(whole_screen() == screen_at_start);
        return 0;
    }
    // Each round takes at least one byte for its operation number, so the loop ends even when the
    // rest of the round finds no input left.
    while (!in.empty()) {
        run_one(window, in);
    }
    win_destroy(&window);
    return 0;
}
