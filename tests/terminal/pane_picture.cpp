/*
 * Two parsers and a comparison: one turns tmux's captured text into a grid of cells, the other
 * turns the recorded numbers and hex digits into character and attribute bytes. The capture is
 * read with a running pen, which colour sequences change and each character copies. The comparison
 * then works out the glyph and SGR colours that each recorded byte pair should give, and describes
 * every cell that differs.
 */
#include "pane_picture.h"

#include <sstream>

#include "console/render/code_page_437.h"
#include "dos_colors.h"

using namespace textwin;

namespace {

// Expects the first byte of a character: the box corner ╔ begins with 0xE2, so it takes 3 bytes.
std::size_t utf8_length(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xF0) {
        return 4;
    }
    return lead >= 0xE0 ? 3 : 2;
}

// Applies one sequence's parameters to the pen from left to right, so later numbers override
// earlier ones: "0;5;37;44" resets, then sets blink, foreground 37 and background 44.
void apply_sgr(const std::string& parameters, pane_cell& pen)
{
    std::vector<int> numbers;
    std::istringstream in(parameters);
    std::string number;
    while (std::getline(in, number, ';')) {
        numbers.push_back(number.empty() ? 0 : std::stoi(number));
    }
    // ESC[m carries no parameters and means a reset, the same as ESC[0m.
    if (numbers.empty()) {
        numbers.push_back(0);
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        if (n == 0) {
            pen = pane_cell{};
        } else if (n == 5) {
            pen.blink = true;
        } else if (n == 25) {
            pen.blink = false;
        } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97) || n == 39) {
            pen.foreground = n;
        } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107) || n == 49) {
            pen.background = n;
        } else if (n == 38 || n == 48) {
            // Colours the console never sends; kept apart so that they differ.
            const int value = i + 2 < numbers.size() ? numbers[i + 2] : 0;
            (n == 38 ? pen.foreground : pen.background) = 1000 + value;
            // Steps over the colour's own parameters; in "38;5;1" the 5 would otherwise switch
            // blink on.
            i += 2;
        }
    }
}

}  // namespace

pane_picture read_pane_picture(const std::string& capture, int columns, int rows)
{
    pane_picture picture;
    // Declared outside the row loop, so a colour set on one line still holds on the next until a
    // sequence changes it.
    pane_cell pen;
    std::istringstream lines(capture);
    std::string line;
    while (static_cast<int>(picture.size()) < rows && std::getline(lines, line)) {
        std::vector<pane_cell> row;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
                const std::size_t end = line.find('m', i);
                apply_sgr(line.substr(i + 2, end - i - 2), pen);
                i = end + 1;
                continue;
            }
            const std::size_t length = utf8_length(static_cast<unsigned char>(line[i]));
            pane_cell cell = pen;
            cell.glyph = line.substr(i, length);
            row.push_back(cell);
            i += length;
        }
        // Padding takes the terminal's own colours and not the pen's, so a missing cell never
        // passes for a coloured blank. A longer row is cut to the pane's width.
        row.resize(static_cast<std::size_t>(columns), pane_cell{" "});
        picture.push_back(row);
    }
    picture.resize(static_cast<std::size_t>(rows),
                   std::vector<pane_cell>(static_cast<std::size_t>(columns), pane_cell{" "}));
    return picture;
}

// Coordinates start at 1 and each cell takes two bytes: at width 80, cell 3,2 has its character at
// (80 + 2) * 2 = 164 and its attribute at 165. The caller keeps x and y within the screen.
unsigned char recorded_screen::character(int x, int y) const
{
    return cells[(static_cast<std::size_t>(y - 1) * width + (x - 1)) * 2];
}

unsigned char recorded_screen::attribute(int x, int y) const
{
    return cells[(static_cast<std::size_t>(y - 1) * width + (x - 1)) * 2 + 1];
}

// Reads five decimal numbers (width, height, cursor column, cursor row, visibility), then words of
// hex digits, two to a byte. Where the words break doesn't matter as long as no byte is split.
recorded_screen read_recorded_screen(const std::string& text)
{
    recorded_screen screen;
    std::istringstream in(text);
    int visible = 0;
    in >> screen.width >> screen.height >> screen.cursor_x >> screen.cursor_y >> visible;
    screen.cursor_visible = visible != 0;
    std::string row;
    while (in >> row) {
        for (std::size_t i = 0; i + 1 < row.size(); i += 2) {
            screen.cells.push_back(
                static_cast<unsigned char>(std::stoi(row.substr(i, 2), nullptr, 16)));
        }
    }
    // Makes the size match the header, 4000 bytes for 80 x 25, so that lookups within the screen
    // stay inside the vector even if the text was short.
    screen.cells.resize(static_cast<std::size_t>(screen.width * screen.height) * 2);
    return screen;
}

// Colours are compared as SGR numbers, so a blank with the wrong background counts as a difference
// too. With `utf8` false, the glyphs expected are those for a terminal without UTF-8.
std::vector<std::string> picture_differences(const pane_picture& pane,
                                             const recorded_screen& screen, bool utf8)
{
    std::vector<std::string> differences;
    const int rows = std::min(static_cast<int>(pane.size()), screen.height);
    for (int y = 1; y <= rows; ++y) {
        const auto& pane_row = pane[static_cast<std::size_t>(y - 1)];
        const int columns = std::min(static_cast<int>(pane_row.size()), screen.width);
        for (int x = 1; x <= columns; ++x) {
            const pane_cell& shown = pane_row[static_cast<std::size_t>(x - 1)];
            const unsigned char character = screen.character(x, y);
            const expected_colors colors = expected_colors_of(screen.attribute(x, y));
            std::string glyph;
            append_glyph(glyph, character, utf8);
            if (shown.glyph != glyph || shown.foreground != colors.foreground ||
                shown.background != colors.background || shown.blink != colors.blink) {
                std::ostringstream what;
                what << "cell " << x << "," << y << ": character " << int{character}
                     << " attribute " << int{screen.attribute(x, y)} << " shows '" << shown.glyph
                     << "' " << shown.foreground << "/" << shown.background
                     << (shown.blink ? " blink" : "") << ", not '" << glyph << "' "
                     << colors.foreground << "/" << colors.background
                     << (colors.blink ? " blink" : "");
                differences.push_back(what.str());
            }
        }
    }
    return differences;
}
