// Surface operations and moves on windows of any geometry: the image changes
// only inside the window proper (moves never change it), no shadow cell and
// no spare byte past the rectangle changes, and the screen changes only
// inside the rectangle before or after the call.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/console_control.h"
#include "fuzz_input.h"
#include "screen_snapshot.h"
#include "winlib/window.h"
#include "winlib/window_geometry.h"

namespace {

constexpr int modes[] = {BW40, C40, BW80, C80, MONO, C4350};
constexpr unsigned char tail_byte = 0xA5;

void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

std::size_t rectangle_cells(const text_window& w)
{
    return static_cast<std::size_t>(rectangle_width(w)) * static_cast<std::size_t>(rectangle_height(w));
}

std::size_t buffer_cells(const text_window& w)
{
    return static_cast<std::size_t>(rectangle_width(w) + 1) * static_cast<std::size_t>(rectangle_height(w) + 1);
}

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
    const std::string image_before(reinterpret_cast<const char*>(window.image), buffer_cells(window) * 2);
    const std::string screen_before = screen_bytes();
    const auto color = [&in] { return static_cast<std::int16_t>(in.in_range(-2, 17)); };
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

    const int width = rectangle_width(window);
    for (std::size_t i = 0; i < image_before.size(); ++i) {
        if (image_before[i] == static_cast<char>(window.image[i])) {
            continue;
        }
        require(operation >= 2);
        const std::size_t number = i / 2;
        require(number < rectangle_cells(window));
        const int x = window.left + static_cast<int>(number % static_cast<std::size_t>(width));
        const int y = window.top + static_cast<int>(number / static_cast<std::size_t>(width));
        require(x >= proper.left && x <= proper.right && y >= proper.top && y <= proper.bottom);
    }
    const rectangle after_rect = rectangle_of(window);
    check_changes(screen_before, screen_bytes(),
                  [&](int x, int y) { return before_rect.holds(x, y) || after_rect.holds(x, y); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    console_start(CONSOLE_MEMORY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_input in(data, size);
    textmode(modes[in.in_range(0, 5)]);
    fill_screen_with_pattern(in.byte());
    text_info info{};
    gettextinfo(&info);

    const auto left = static_cast<std::int16_t>(in.in_range(-1, info.screenwidth + 1));
    const auto top = static_cast<std::int16_t>(in.in_range(-1, info.screenheight + 1));
    const auto right = static_cast<std::int16_t>(in.in_range(left - 1, info.screenwidth + 1));
    const auto bottom = static_cast<std::int16_t>(in.in_range(top - 1, info.screenheight + 1));
    const auto background = static_cast<std::int16_t>(in.in_range(0, 15));
    const auto foreground = static_cast<std::int16_t>(in.in_range(0, 15 + 128));
    const auto border = static_cast<std::int16_t>(in.in_range(-2, 4));
    const auto shadow = static_cast<std::int16_t>(in.in_range(0, 3));

    text_window window{};
    const std::string screen_at_start = screen_bytes();
    if (win_create(&window, left, top, right, bottom, background, foreground, border, shadow) != 0) {
        // Nothing happens to a record that holds no buffers.
        require(win_move(&window, 2, 2) == 1);
        win_recolor(&window, 1, 15);
        win_fill(&window, 15, 'x');
        win_scroll(&window, SCROLL_UP);
        require(screen_bytes() == screen_at_start);
        return 0;
    }
    std::memset(window.image + rectangle_cells(window) * 2, tail_byte,
                (buffer_cells(window) - rectangle_cells(window)) * 2);
    while (!in.empty()) {
        run_one(window, in);
    }
    win_destroy(&window);
    return 0;
}
