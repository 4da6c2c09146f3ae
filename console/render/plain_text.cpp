/*
 * Turns the screen's cells, each a character byte and an attribute byte, into text, using the
 * characters alone.
 */
#include "console/render/plain_text.h"

#include "console/render/code_page_437.h"

namespace textwin {

std::string plain_text_of(const screen_view& screen, bool utf8)
{
    std::string text;
    std::size_t kept = 0;  // the length up to the last row with text
    for (int y = 1; y <= screen.height; ++y) {
        const auto row = screen.cells.subspan(static_cast<std::size_t>((y - 1) * screen.width) * 2,
                                              static_cast<std::size_t>(screen.width) * 2);
        std::size_t length = row.size() / 2;
        while (length > 0 && is_blank_character(row[(length - 1) * 2])) {
            --length;
        }
        for (std::size_t x = 0; x < length; ++x) {
            append_glyph(text, row[x * 2], utf8);
        }
        text += '\n';
        // Blank rows between text stay as empty lines. With text on rows 1 and 3 of 25, the cut
        // falls after row 3's line feed; a blank screen gives an empty string.
        if (length > 0) {
            kept = text.size();
        }
    }
    text.resize(kept);
    return text;
}

}  // namespace textwin
