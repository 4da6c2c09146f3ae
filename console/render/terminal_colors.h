// A DOS attribute byte as the terminal's colour codes (SGR parameters), and
// the shortest change of the terminal's pen from one cell's colours to the
// next.
#pragma once

#include <string>

namespace textwin {

struct terminal_colors {
    // 30-37 and 90-97; 40-47 (DOS backgrounds are never bright); 0 in both
    // when not known.
    unsigned char foreground;
    unsigned char background;
    bool blink;
    bool operator==(const terminal_colors&) const = default;
};

constexpr terminal_colors unknown_colors{0, 0, false};

terminal_colors colors_of_attribute(unsigned char attribute);

// Appends one SGR sequence that turns the pen into `wanted`, naming only
// what differs (everything, after a reset, when the pen is not known), or
// nothing when they are the same; the pen is then `wanted`.
void append_color_change(std::string& out, terminal_colors& pen, const terminal_colors& wanted);

}  // namespace textwin
