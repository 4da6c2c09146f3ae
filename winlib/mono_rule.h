// The monochrome colour rule: backgrounds 5 and up become light grey, the
// rest black; foregrounds 8 and up become white, the rest the one colour that
// stays readable on the mapped background.
#pragma once

#include <cstdint>

#include <textwin/console.h>
#include <textwin/window.h>

namespace textwin {

constexpr std::int16_t mono_background(int background)
{
    return background >= MAGENTA ? LIGHTGRAY : BLACK;
}

constexpr std::int16_t mono_foreground(int foreground, int mapped_background)
{
    if (foreground >= DARKGRAY) {
        return WHITE;
    }
    return mapped_background == LIGHTGRAY ? BLACK : DARKGRAY;
}

// The display kind of a text mode, or 0 for a mode that is neither.
constexpr std::int16_t display_of_mode(int mode)
{
    switch (mode) {
    case BW40:
    case BW80:
    case MONO:
        return DISPLAY_MONO;
    case C40:
    case C80:
    case C4350:
        return DISPLAY_COLOR;
    default:
        return 0;
    }
}

}  // namespace textwin
