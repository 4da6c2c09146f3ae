#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/terminal_colors.h"

namespace {

// What the terminal calls each DOS colour: DOS numbers blue 1 and red 4, the
// terminal 4 and 1; light colours are the bright 90s.
struct named_color {
    int dos;
    int foreground;
};
constexpr named_color foregrounds[16] = {
    {BLACK, 30},    {BLUE, 34},         {GREEN, 32},      {CYAN, 36},
    {RED, 31},      {MAGENTA, 35},      {BROWN, 33},      {LIGHTGRAY, 37},
    {DARKGRAY, 90}, {LIGHTBLUE, 94},    {LIGHTGREEN, 92}, {LIGHTCYAN, 96},
    {LIGHTRED, 91}, {LIGHTMAGENTA, 95}, {YELLOW, 93},     {WHITE, 97},
};
constexpr int backgrounds[8] = {40, 44, 42, 46, 41, 45, 43, 47};

}  // namespace

TEST(terminal_colors, every_attribute_byte_maps_by_its_three_fields)
{
    for (int attribute = 0; attribute < 256; ++attribute) {
        const named_color& foreground = foregrounds[attribute & 15];
        ASSERT_EQ(foreground.dos, attribute & 15);
        const terminal_colors colors = colors_of_attribute(static_cast<unsigned char>(attribute));
        EXPECT_EQ(colors.foreground, foreground.foreground) << "attribute " << attribute;
        EXPECT_EQ(colors.background, backgrounds[(attribute >> 4) & 7])
            << "attribute " << attribute;
        EXPECT_EQ(colors.blink, attribute >= 128) << "attribute " << attribute;
    }
}

TEST(terminal_colors, a_change_names_only_what_differs)
{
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
        terminal_colors pen = c.pen;
        append_color_change(out, pen, c.wanted);
        EXPECT_EQ(out, c.sequence);
        EXPECT_EQ(pen, c.wanted);
    }
}
