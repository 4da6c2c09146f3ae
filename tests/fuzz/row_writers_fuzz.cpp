// Window row writers on windows of any geometry: a writer changes one row of
// the image and, on a shown window, that row's span on the screen; nothing
// else, and no byte of the buffers beyond the rectangle's cells.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "fuzz_screen.h"
#include "fuzz_window.h"
#include <textwin/console.h>
#include <textwin/window.h>

namespace {

constexpr std::int16_t alignments[] = {WIN_PAD, WIN_LEFT, WIN_CENTER, WIN_RIGHT};
std::int16_t any_alignment(fuzz_input& in)
{
    const int choice = in.in_range(0, 5);
    return choice < 4 ? alignments[choice] : in.any_int16();
}

void write_one_row(text_window& window, fuzz_input& in)
{
    const std::int16_t alignment = any_alignment(in);
    const auto row = static_cast<std::int16_t>(in.in_range(-3, 55));
    const auto background = static_cast<std::int16_t>(in.in_range(-2, 17));
    const auto foreground = static_cast<std::int16_t>(in.in_range(-2, 17));
    const int writer = in.in_range(0, 4);
    const std::string text = in.text(120);

    const std::string image_before = whole_image_bytes(window);
    const std::string screen_before = whole_screen();
    switch (writer) {
    case 0:
        win_puts(&window, alignment, row, background, foreground, text.c_str());
        break;
    case 1:
        win_puts_plain(&window, alignment, row, background, foreground, text.c_str());
        break;
    case 2:
        win_puts_shade(&window, alignment, row, background, foreground, text.c_str());
        break;
    case 3:
        win_printf(&window, alignment, row, background, foreground, "%s", text.c_str());
        break;
    default:
        win_printf_plain(&window, alignment, row, background, foreground, "%s", text.c_str());
        break;
    }

    const int screen_row = window.top + row;
    check_image_changes(window, image_before, [&](int, int y) { return y == screen_row; });
    check_changes(screen_before, whole_screen(), [&](int x, int y) {
        return window.shown != 0 && y == screen_row && x > window.left && x < window.right;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_input in(data, size);
    const text_info info = start_screen(in);
    text_window window{};
    const std::string screen_at_start = whole_screen();
    if (create_any_window(in, info, window) != 0) {
        // A window that could not be made takes no text and draws nothing.
        win_puts(&window, WIN_PAD, 1, 1, 15, "text");
        win_show(&window);
        require(whole_screen() == screen_at_start);
        return 0;
    }
    if (in.byte() % 2 == 0) {
        win_show(&window);
    }
    while (!in.empty()) {
        write_one_row(window, in);
        if (in.byte() % 8 == 0) {
            win_show(&window);
        }
    }
    win_destroy(&window);
    require(whole_screen() == screen_at_start);
    return 0;
}
