/*
 * Translates attribute bytes into SGR colour codes and writes the step from one cell's colours to
 * the next, with the caller holding the pen between calls.
 */
#include "console/render/terminal_colors.h"

#include <array>

#include "console/render/decimal_digits.h"

namespace textwin {

namespace {

// DOS numbers blue 1 and red 4; the terminal the other way round.
constexpr std::array<unsigned char, 8> terminal_color_of_dos = {0, 4, 2, 6, 1, 5, 3, 7};

void append_parameter(std::string& out, bool& first, int parameter)
{
    out += first ? "\x1b[" : ";";
    first = false;
    append_number(out, parameter);
}

}  // namespace

// 0x1E has foreground 14, so 90 + 3 = 93, and background 1, so 40 + 4 = 44. Bit 7 is blink and is
// kept out of the background.
terminal_colors colors_of_attribute(unsigned char attribute)
{
    const unsigned foreground = attribute & 0x0Fu;
    const unsigned background = (attribute >> 4u) & 0x07u;
    const unsigned base = foreground < 8 ? 30 : 90;
    return {static_cast<unsigned char>(base + terminal_color_of_dos[foreground & 7u]),
            static_cast<unsigned char>(40 + terminal_color_of_dos[background]),
            (attribute & 0x80u) != 0};
}

void append_color_change(std::string& out, terminal_colors& pen, const terminal_colors& wanted)
{
    bool first = true;
    // The reset must come first, since it clears what precedes it. It leaves the pen at 0, which
    // no real colour equals, so both colours follow: 0x1E gives 0;93;44.
    if (pen == unknown_colors) {
        append_parameter(out, first, 0);
        pen = {0, 0, false};
    }
    if (pen.blink != wanted.blink) {
        append_parameter(out, first, wanted.blink ? 5 : 25);
    }
    if (pen.foreground != wanted.foreground) {
        append_parameter(out, first, wanted.foreground);
    }
    if (pen.background != wanted.background) {
        append_parameter(out, first, wanted.background);
    }
    if (!first) {
        out += 'm';
    }
    pen = wanted;
}

}  // namespace textwin
