// The monochrome colour rule: backgrounds 5 and up become light grey, the
// rest black; foregrounds 8 and up become white, the rest the one colour that
// stays readable on the mapped background.
#pragma once

#include <cstdint>

constexpr std::int16_t mono_background(int background)
{
    return background >= 5 ? 7 : 0;
}

constexpr std::int16_t mono_foreground(int foreground, int mapped_background)
{
    if (foreground >= 8) {
        return 15;
    }
    return mapped_background == 7 ? 0 : 8;
}

// The display kind of a text mode, or 0 for a mode that is neither.
constexpr std::int16_t display_of_mode(int mode)
{
    switch (mode) {
    case 0:
    case 2:
    case 7:
        return 1;
    case 1:
    case 3:
    case 64:
        return 2;
    default:
        return 0;
    }
}
