/*
 * Checks how a DOS attribute byte becomes terminal colours and how a change of colours becomes an
 * escape sequence. The first test compares all 256 bytes with the expectations from dos_colors.h,
 * after making sure that table agrees with the console's colour names. The second feeds pairs of
 * current and wanted colours to append_color_change.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/render/terminal_colors.h"
#include "dos_colors.h"
#include <textwin/console.h>

using namespace textwin;

TEST(terminal_colors, every_attribute_byte_maps_by_its_three_fields)
{
    // The console's names stand in DOS's order.
    constexpr int named[16] = {BLACK,    BLUE,         GREEN,    CYAN,      RED,        MAGENTA,
                               BROWN,    LIGHTGRAY,    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN,
                               LIGHTRED, LIGHTMAGENTA, YELLOW,   WHITE};
    for (int color = 0; color < 16; ++color) {
        EXPECT_EQ(named[color], dos_colors[color].dos) << dos_colors[color].name;
    }
    for (int attribute = 0; attribute < 256; ++attribute) {
        const expected_colors expected = expected_colors_of(static_cast<unsigned char>(attribute));
        const terminal_colors colors = colors_of_attribute(static_cast<unsigned char>(attribute));
        EXPECT_EQ(colors.foreground, expected.foreground) << "attribute " << attribute;
        EXPECT_EQ(colors.background, expected.background) << "attribute " << attribute;
        EXPECT_EQ(colors.blink, expected.blink) << "attribute " << attribute;
    }
}

TEST(terminal_colors, a_change_names_only_what_differs)
{
    // An unknown pen needs a reset (0) and both colours in full. From a known pen, blink goes on
    // with 5 and off with 25, and a field that stays the same is left out; equal colours send
    // nothing.
    struct change {
        terminal_colors pen;
        terminal_colors wanted;
        const char* sequence;
    };
    const change changes[] = {
        {unknown_colors, {34, 47, false}, "\x1b[0;34;47m"},
        {unknown_colors, {93, 41, true}, "\x1b[0;5;93;41m"},
        {{34, 47, false}, {34, 47, false}, ""},
        {{34, 47, false}, {34, 41, false}, "\x1b[41m"},
        {{34, 47, false}, {93, 47, true}, "\x1b[5;93m"},
        {{93, 47, true}, {93, 47, false}, "\x1b[25m"},
    };
    for (const change& c : changes) {
        std::string out;
        // A copy, because the call moves the pen on to the wanted colours.
        terminal_colors pen = c.pen;
        append_color_change(out, pen, c.wanted);
        EXPECT_EQ(out, c.sequence);
        EXPECT_EQ(pen, c.wanted);
    }
}
