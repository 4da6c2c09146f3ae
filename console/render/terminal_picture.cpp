/*
 * Composes the escape sequences and glyphs that bring a terminal to the console's screen. The
 * functions write nothing themselves: they append to a string, and the drawing ones record in
 * terminal_picture what the terminal will show once it has those bytes. Each frame must therefore
 * reach the terminal, in order, for the record to hold. A picture is started first and frames
 * build on it, until its contents are forgotten and the next frame draws afresh.
 */
#include "console/render/terminal_picture.h"

#include <algorithm>

#include "console/render/code_page_437.h"
#include "console/render/decimal_digits.h"
#include "console/render/terminal_colors.h"

namespace textwin {

namespace {

// Along the row the column alone is enough.
void move_cursor(terminal_picture& picture, int x, int y, std::string& out)
{
    if (picture.cursor_x == x && picture.cursor_y == y) {
        return;
    }
    out += "\x1b[";
    // Column 0 marks an unknown place, which takes the full form with row and column.
    if (picture.cursor_y == y && picture.cursor_x != 0) {
        append_number(out, x);
        out += 'G';
    } else {
        append_number(out, y);
        out += ';';
        append_number(out, x);
        out += 'H';
    }
    picture.cursor_x = x;
    picture.cursor_y = y;
}

void start_drawing(terminal_picture& picture, std::string& out)
{
    // Without auto-wrap the bottom-right cell cannot scroll the terminal.
    if (!picture.wrap_off) {
        out += "\x1b[?7l";
        picture.wrap_off = true;
    }
    if (picture.cursor_shown != 0) {
        out += "\x1b[?25l";
        picture.cursor_shown = 0;
    }
    picture.drawn = true;
}

void draw_cell(terminal_picture& picture, int x, int y, std::uint32_t cell, terminal_colors& pen,
               std::string& out)
{
    move_cursor(picture, x, y, out);
    append_color_change(out, pen, colors_of_attribute(static_cast<unsigned char>(cell & 0xFFu)));
    append_glyph(out, static_cast<unsigned char>(cell >> 8u),
                 picture.utf8     ? glyph_encoding::utf8
                 : picture.latin1 ? glyph_encoding::latin1
                                  : glyph_encoding::ascii);
    // In the last column the cursor stays where it is, not one further.
    picture.cursor_x = x < picture.columns ? x + 1 : 0;
}

// New lines at the bottom row carry every row into the scrollback, on every
// terminal that keeps one, and leave the terminal blank in its own colours.
void push_into_scrollback(terminal_picture& picture, std::string& out)
{
    out += "\x1b[0m\x1b[";
    append_number(out, picture.rows);
    out += ";1H";
    out.append(static_cast<std::size_t>(picture.rows), '\n');
    // No screen cell equals unknown_cell, which lies above 16 bits, so the diff that follows draws
    // every written cell that fits.
    picture.shown.fill(unknown_cell);
    picture.cursor_x = 0;
    picture.cursor_y = 0;
    picture.pushed_away = true;
}

// `last` must be at least 1, as std::clamp needs ordered bounds. A cursor in column 80 goes to 40
// on a 40-column terminal.
int clamped(int value, int last)
{
    return std::clamp(value, 1, last);
}

}  // namespace

void start_picture(terminal_picture& picture, int columns, int rows, bool utf8)
{
    picture.utf8 = utf8;
    picture.drawn = false;
    picture.pushed_away = false;
    // Sets cursor_shown to -1, so the assignment of 1 has to follow it.
    forget_terminal_contents(picture, columns, rows);
    picture.cursor_shown = 1;
}

// pushed_away stays as it is, so a size change does not scroll the terminal away a second time.
// With wrap_off cleared, the next drawing turns auto-wrap off again.
void forget_terminal_contents(terminal_picture& picture, int columns, int rows)
{
    picture.columns = columns;
    picture.rows = rows;
    picture.shown.fill(unknown_cell);
    picture.wrap_off = false;
    picture.cursor_x = 0;
    picture.cursor_y = 0;
    picture.cursor_shown = -1;
}

void compose_frame(terminal_picture& picture, const screen_view& screen, std::string& out)
{
    // The pen lives for one frame: the first cell drawn starts with a reset, and another reset
    // follows the last.
    terminal_colors pen = unknown_colors;
    bool drawing = false;
    if (!picture.pushed_away && every_cell_written(screen)) {
        start_drawing(picture, out);
        drawing = true;
        push_into_scrollback(picture, out);
    }
    frame_cells::for_each_changed_run(
        picture.shown, screen, picture.columns, picture.rows, [&](int y, int first, int last) {
            // Put off until the first run, so that a frame without changes does not hide the
            // cursor.
            if (!drawing) {
                start_drawing(picture, out);
                drawing = true;
            }
            for (int x = first; x <= last; ++x) {
                draw_cell(picture, x, y, picture.shown[shown_index(x, y)], pen, out);
            }
        });
    if (pen != unknown_colors) {
        out += "\x1b[0m";
    }
    if (screen.cursor_visible) {
        move_cursor(picture, clamped(screen.cursor_x, picture.columns),
                    clamped(screen.cursor_y, picture.rows), out);
        if (picture.cursor_shown != 1) {
            out += "\x1b[?25h";
            picture.cursor_shown = 1;
        }
        picture.drawn = true;
    } else if (picture.cursor_shown != 0) {
        out += "\x1b[?25l";
        picture.cursor_shown = 0;
    }
}

// The picture is const and does not learn of these changes, so its contents must be forgotten
// before another frame is composed.
void compose_farewell(const terminal_picture& picture, const screen_view& screen, bool show_cursor,
                      std::string& out)
{
    out += "\x1b[0m";
    if (picture.drawn) {
        out += "\x1b[";
        append_number(out, clamped(screen.cursor_y, picture.rows));
        out += ';';
        append_number(out, clamped(screen.cursor_x, picture.columns));
        out += 'H';
    }
    out += show_cursor ? "\x1b[?25h" : "\x1b[?25l";
    out += "\x1b[?7h";
}

void compose_step_below(const terminal_picture& picture, const screen_view& screen,
                        std::string& out)
{
    if (!picture.drawn) {
        return;
    }
    // A 25-row screen on a 40-row terminal puts the cursor on row 26. On 24 rows it goes to row
    // 24, and the line feed scrolls the picture up by one.
    const int bottom = std::min(screen.height, picture.rows);
    out += "\x1b[";
    append_number(out, bottom < picture.rows ? bottom + 1 : picture.rows);
    out += ";1H";
    if (bottom >= picture.rows) {
        out += '\n';
    }
}

}  // namespace textwin
