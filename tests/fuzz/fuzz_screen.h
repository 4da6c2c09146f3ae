// The screen that every fuzz target works on: a text mode and a patterned
// screen chosen by the input, and the check that only allowed cells changed
// (the screen read back with whole_screen).
#pragma once

#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "screen_reading.h"
#include <textwin/console.h>

inline void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// Calls `changed_cell_allowed(x, y)` for every cell that differs, and aborts
// when one of them was not allowed to change.
template <typename allowed>
void check_changes(const std::string& before, const std::string& after,
                   allowed changed_cell_allowed)
{
    text_info info{};
    gettextinfo(&info);
    for (std::size_t i = 0; i + 1 < before.size() && i + 1 < after.size(); i += 2) {
        if (before[i] == after[i] && before[i + 1] == after[i + 1]) {
            continue;
        }
        const int x = static_cast<int>(i / 2 % info.screenwidth) + 1;
        const int y = static_cast<int>(i / 2 / info.screenwidth) + 1;
        if (!changed_cell_allowed(x, y)) {
            std::abort();
        }
    }
}

inline void fill_screen_with_pattern(unsigned seed)
{
    text_info info{};
    gettextinfo(&info);
    std::string bytes(static_cast<std::size_t>(info.screenwidth) * info.screenheight * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + seed) % 256);
    }
    puttext(1, 1, info.screenwidth, info.screenheight, bytes.data());
}

// Starts an input's run: a text mode, scrolling on, and a patterned screen,
// so that a cell given back wrongly shows.
inline text_info start_screen(fuzz_input& in)
{
    constexpr int modes[] = {BW40, C40, BW80, C80, MONO, C4350};
    textmode(modes[in.in_range(0, 5)]);
    _wscroll = 1;
    fill_screen_with_pattern(in.byte());
    text_info info{};
    gettextinfo(&info);
    return info;
}

inline void any_text_mode(fuzz_input& in)
{
    constexpr int modes[] = {BW40, C40, BW80, C80, MONO, C4350};
    textmode(modes[in.in_range(0, 5)]);
}
