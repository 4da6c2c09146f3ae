// The whole screen as bytes, and the cells that differ between two of them.
#pragma once

#include <cstdlib>
#include <string>

#include "console/console.h"

inline std::string screen_bytes()
{
    text_info info{};
    gettextinfo(&info);
    std::string bytes(static_cast<std::size_t>(info.screenwidth) * info.screenheight * 2, '\0');
    gettext(1, 1, info.screenwidth, info.screenheight, bytes.data());
    return bytes;
}

// Calls `changed_cell_allowed(x, y)` for every cell that differs, and aborts
// when one of them was not allowed to change.
template <typename allowed>
void check_changes(const std::string& before, const std::string& after, allowed changed_cell_allowed)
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
