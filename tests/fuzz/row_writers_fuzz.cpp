// Window row writers on windows of any geometry: a writer changes one row of
// the image and, on a shown window, that row's span on the screen; nothing
// else, and no byte of the buffers beyond the rectangle's cells.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/console_control.h"
#include "fuzz_input.h"
#include "screen_snapshot.h"
#include "winlib/window.h"

namespace {

constexpr int modes[] = {BW40, C40, BW80, C80, MONO, C4350};
constexpr std::int16_t alignments[] = {WIN_PAD, WIN_LEFT, WIN_CENTER, WIN_RIGHT};
constexpr unsigned char tail_byte = 0xA5;

void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

std::size_t rectangle_cells(const text_window& w)
{
    return static_cast<std::size_t>(w.right - w.left + 1) * static_cast<std::size_t>(w.bottom - w.top + 1);
}

std::size_t buffer_cells(const text_window& w)
{
    return static_cast<std::size_t>(w.right - w.left + 2) * static_cast<std::size_t>(w.bottom - w.top + 2);
}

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

    const std::string image_before(reinterpret_cast<const char*>(window.image), buffer_cells(window) * 2);
    const std::string screen_before = screen_bytes();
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

    const int width = window.right - window.left + 1;
    const std::size_t row_first = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    for (std::size_t i = 0; i < image_before.size(); ++i) {
        if (image_before[i] == static_cast<char>(window.image[i])) {
            continue;
        }
        const std::size_t number = i / 2;
        require(row >= 0 && number >= row_first && number < row_first + static_cast<std::size_t>(width));
        require(number < rectangle_cells(window));
    }
    const int screen_row = window.top + row;
    check_changes(screen_before, screen_bytes(), [&](int x, int y) {
        return window.shown != 0 && y == screen_row && x > window.left && x < window.right;
    });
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

    const auto left = static_cast<std::int16_t>(in.in_range(-2, info.screenwidth + 2));
    const auto top = static_cast<std::int16_t>(in.in_range(-2, info.screenheight + 2));
    const auto right = static_cast<std::int16_t>(in.in_range(left - 2, info.screenwidth + 2));
    const auto bottom = static_cast<std::int16_t>(in.in_range(top - 2, info.screenheight + 2));
    const auto background = static_cast<std::int16_t>(in.in_range(0, 15));
    const auto foreground = static_cast<std::int16_t>(in.in_range(0, 15));
    const auto border = static_cast<std::int16_t>(in.in_range(-2, 4));
    const auto shadow = static_cast<std::int16_t>(in.in_range(0, 3));

    text_window window{};
    const std::string screen_at_start = screen_bytes();
    if (win_create(&window, left, top, right, bottom, background, foreground, border, shadow) != 0) {
        // A window that could not be made takes no text and draws nothing.
        win_puts(&window, WIN_PAD, 1, 1, 15, "text");
        win_show(&window);
        require(screen_bytes() == screen_at_start);
        return 0;
    }
    // The spare cells past the rectangle belong to no screen position; mark them to see a
    // write that strays there.
    std::memset(window.image + rectangle_cells(window) * 2, tail_byte,
                (buffer_cells(window) - rectangle_cells(window)) * 2);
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
    require(screen_bytes() == screen_at_start);
    return 0;
}
