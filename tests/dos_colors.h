// The colours a terminal shows for a DOS attribute byte, written down from
// the rule and not taken from the console, so that the tests of what a
// terminal shows have an oracle of their own: a slip in the console's colour
// table shows as a wrong picture. No GoogleTest here.
#pragma once

// The sixteen DOS colours in DOS's order and the SGR number a terminal takes
// for each as a foreground. DOS numbers blue 1 and red 4, a terminal red 1
// and blue 4 (so brown 6 is the terminal's yellow 3); the light colours 8-15
// are the bright 90s. The eight dark ones are also the backgrounds, ten up.
struct dos_color {
    int dos;
    const char* name;
    int foreground;
};
inline constexpr dos_color dos_colors[16] = {
    {0, "black", 30},        {1, "blue", 34},
    {2, "green", 32},        {3, "cyan", 36},
    {4, "red", 31},          {5, "magenta", 35},
    {6, "brown", 33},        {7, "light grey", 37},
    {8, "dark grey", 90},    {9, "light blue", 94},
    {10, "light green", 92}, {11, "light cyan", 96},
    {12, "light red", 91},   {13, "light magenta", 95},
    {14, "yellow", 93},      {15, "white", 97},
};

struct expected_colors {
    int foreground;  // SGR 30-37 or 90-97
    int background;  // SGR 40-47: DOS backgrounds are never bright
    bool blink;
};

// An attribute byte: blink in bit 7, the background in bits 4-6, the
// foreground in bits 0-3.
constexpr expected_colors expected_colors_of(unsigned char attribute)
{
    return {dos_colors[attribute & 0x0Fu].foreground,
            dos_colors[(attribute >> 4u) & 0x07u].foreground + 10, (attribute & 0x80u) != 0};
}
