// Reading the memory-only console back, and putting it in its start state.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen_reading.h"
#include <textwin/console.h>
#include <textwin/console_control.h>

inline cell screen_cell(int x, int y)
{
    std::array<unsigned char, 2> bytes{};
    EXPECT_EQ(gettext(x, y, x, y, bytes.data()), 1) << "cell " << x << "," << y;
    return {bytes[0], bytes[1]};
}

// The characters of a stretch of one screen row.
inline std::string screen_text(int left, int right, int y)
{
    std::string text;
    for (int x = left; x <= right; ++x) {
        text += static_cast<char>(screen_cell(x, y).character);
    }
    return text;
}

inline text_info console_info()
{
    text_info info{};
    gettextinfo(&info);
    return info;
}

// Fills the screen with a pattern of characters and attributes, so that a
// cell given back wrongly shows.
inline void fill_screen_pattern()
{
    text_info info{};
    gettextinfo(&info);
    std::string bytes(static_cast<std::size_t>(info.screenwidth) * info.screenheight * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        bytes[i] = static_cast<char>('A' + (i / 2) % 26);
        bytes[i + 1] = static_cast<char>((i / 2) % 251);
    }
    puttext(1, 1, info.screenwidth, info.screenheight, bytes.data());
}

inline void reset_console(int mode = C80)
{
    textmode(mode);
    _wscroll = 1;
    _setcursortype(_NORMALCURSOR);
    console_clear_recorded_events();
}

class screen_test : public testing::Test {
protected:
    void SetUp() override { reset_console(); }
};
