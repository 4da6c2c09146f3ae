// How a written cell's attribute follows from the colours of a writer. A
// colour of -1 keeps what the cell has; only the low three bits of a
// background count, and a background never sets the blink bit.
#pragma once

#include <cstdint>

namespace textwin {

constexpr unsigned char full_attribute(int background, int foreground)
{
    return static_cast<unsigned char>((background & 7) * 16 + foreground);
}

constexpr unsigned char cell_attribute(unsigned char old, int background, int foreground)
{
    if (background == -1 && foreground == -1) {
        return old;
    }
    if (foreground == -1) {
        return static_cast<unsigned char>((old & 0x0F) + (background & 7) * 16);
    }
    if (background == -1) {
        // The foreground is added without a mask: callers pass 0-15.
        return static_cast<unsigned char>((old & 0xF0) + foreground);
    }
    return full_attribute(background, foreground);
}

}  // namespace textwin
