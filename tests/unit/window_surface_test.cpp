/*
 * Checks the operations that change a window's surface: recolouring, clearing, filling, marking a
 * corner and scrolling. The usual course is to create a window, plant cells with telling
 * attributes, snapshot the image, run one operation and compare cell by cell, so that a stray
 * write to the frame or the shadow shows up. Shown windows must match the screen afterwards and
 * hidden ones must leave it alone. Records without buffers and null pointers are expected to do
 * nothing.
 */
#include <cstring>
#include <functional>
#include <string>

#include "window_fixture.h"

namespace {

using window_surface = window_test;

// The parts of the status window's rectangle (columns 25-58, rows 5-12).
enum class part { frame, interior, outside };

// The limits are fixed numbers, so this holds only for windows created from (25, 5) to (56, 11).
// The shadow columns 57 and 58 and the shadow row 12 count as outside.
part part_of(int x, int y)
{
    if (x < 25 || x > 56 || y < 5 || y > 11) {
        return part::outside;  // shadow, or screen left uncovered
    }
    return x == 25 || x == 56 || y == 5 || y == 11 ? part::frame : part::interior;
}

// Every cell of the image in the given parts is as it was.
void expect_unchanged_in(const text_window& w, const std::string& before,
                         std::initializer_list<part> parts)
{
    // Runs to the rectangle's right and bottom, so the shadow cells are compared as well when
    // outside is among the parts.
    for (int y = w.top; y <= w.bottom; ++y) {
        for (int x = w.left; x <= w.right; ++x) {
            for (const part p : parts) {
                if (part_of(x, y) == p) {
                    EXPECT_EQ(image_at(w, x, y), snapshot_at(w, before, x, y)) << x << "," << y;
                }
            }
        }
    }
}

constexpr cell yellow_text = {'Y', 0x1E};
// The same colours as yellow_text with the blink bit 0x80 added. The pair shows whether an
// operation keeps or clears blinking.
constexpr cell blinking_text = {'B', 0x9E};

}  // namespace

TEST_F(window_surface, recolor_sets_the_frame_and_the_interior_ground)
{
    struct recolor_case {
        int mode;
        std::int16_t background, foreground;
        unsigned char frame, yellow, blinking, blank;
    };
    // The foreground goes to the frame, while interior cells keep their own and change ground
    // only. Red under white gives 4 * 16 + 15 = 79 on the frame and 4 * 16 + 14 = 78 under the
    // yellow letter. A new ground also clears blinking in the interior, so the 0x9E cell becomes
    // 78 too; with -1 it stays 0x9E. On the frame blinking can come from the foreground: 16 + 128
    // + 14 = 158.
    const recolor_case cases[] = {
        {C80, RED, WHITE, 79, 78, 78, 79},
        {C80, LIGHTBLUE, WHITE, 31, 30, 30, 31},  // only three bits of ground count
        {C80, BLUE, BLINK + YELLOW, 158, 30, 30, 31},
        {MONO, BROWN, CYAN, 112, 126, 126, 127},  // black on light grey
        {C80, -1, YELLOW, 30, 30, 0x9E, 31},      // -1 keeps, as in the row writers
    };
    for (const recolor_case& c : cases) {
        reset_console(c.mode);
        text_window w{};
        ASSERT_EQ(win_create(&w, 25, 5, 56, 11, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
        set_image_cell(w, 30, 7, yellow_text);
        set_image_cell(w, 31, 7, blinking_text);
        const std::string before = image_bytes(w);
        win_show(&w);

        win_recolor(&w, c.background, c.foreground);
        for (int y = 5; y <= 11; ++y) {
            for (int x = 25; x <= 56; ++x) {
                // The frame test comes first; the two planted cells are then picked out of the
                // interior and all others are blanks.
                const unsigned char expected = part_of(x, y) == part::frame ? c.frame
                                               : x == 30 && y == 7          ? c.yellow
                                               : x == 31 && y == 7          ? c.blinking
                                                                            : c.blank;
                const cell was = snapshot_at(w, before, x, y);
                EXPECT_EQ(image_at(w, x, y), (cell{was.character, expected}))
                    << c.mode << ": " << x << "," << y;
            }
        }
        expect_unchanged_in(w, before, {part::outside});
        // The window is shown, so the new colours must have reached the screen as well.
        EXPECT_EQ(screen_under(w), image_bytes(w));
        win_destroy(&w);
    }
}

TEST_F(window_surface, recolor_of_a_window_one_row_high)
{
    // Top and bottom frame fall on the same row, so there is no interior. The shadow still adds a
    // row and two columns, which makes the rectangle 10 to 22 by 5 to 6.
    ASSERT_EQ(win_create(&window, 10, 5, 20, 5, BLUE, WHITE, BORDER_SINGLE, SHADOW_GREY), 0);
    ASSERT_EQ(window.bottom, 6);
    const std::string before = image_bytes(window);
    win_recolor(&window, RED, YELLOW);
    for (int y = 5; y <= 6; ++y) {
        for (int x = 10; x <= 22; ++x) {
            const cell was = snapshot_at(window, before, x, y);
            // Row 5 up to column 20 is the window without its shadow; all of it is frame and takes
            // red under yellow, 4 * 16 + 14 = 78.
            const bool proper = y == 5 && x <= 20;
            EXPECT_EQ(image_at(window, x, y), (proper ? cell{was.character, 78} : was))
                << x << "," << y;
        }
    }
}

TEST_F(window_surface, clear_row_blanks_the_interior_of_valid_rows)
{
    struct row_case {
        int mode;
        std::int16_t row, background;
        bool blanked;
        unsigned char attribute;
    };
    // The blanks get the ground with foreground 0, so blue gives 1 * 16 = 16, and light blue gives
    // the same because three bits count. Row 0 is valid and blanks the top frame between its
    // corners. Row 6, the bottom frame, is refused here, although the row writers accept that row.
    const row_case cases[] = {
        {C80, 1, BLUE, true, 16},    {C80, 1, LIGHTBLUE, true, 16}, {C80, 0, RED, true, 64},
        {C80, 5, BLUE, true, 16},                               // last interior row
        {MONO, 1, BROWN, true, 112}, {C80, 6, BLUE, false, 0},  // bottom frame row
        {C80, -1, BLUE, false, 0},   {C80, 7, BLUE, false, 0},      {C80, -32768, BLUE, false, 0},
    };
    for (const row_case& c : cases) {
        reset_console(c.mode);
        text_window w{};
        ASSERT_EQ(win_create(&w, 25, 5, 56, 11, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
        set_image_cell(w, 30, 6, yellow_text);
        const std::string before = image_bytes(w);
        win_clear_row(&w, c.row, c.background);
        for (int y = w.top; y <= w.bottom; ++y) {
            for (int x = w.left; x <= w.right; ++x) {
                // Columns 25 and 56 hold the side frames and keep their cells even in a blanked
                // row.
                const bool blank = c.blanked && y == 5 + c.row && x >= 26 && x <= 55;
                EXPECT_EQ(image_at(w, x, y),
                          (blank ? cell{' ', c.attribute} : snapshot_at(w, before, x, y)))
                    << c.row << ": " << x << "," << y;
            }
        }
        win_destroy(&w);
    }
}

TEST_F(window_surface, clear_row_redraws_its_row_span_only)
{
    create_status_window();
    win_show(&window);
    const std::string shown = whole_screen();
    // Marks in the image that only a redraw of the wrong cells would show.
    const cell mark = {'M', 0x5A};
    // Row 1 of the window is screen row 6. The marks stand on the left frame and on both shadow
    // columns, just where the copied span begins and ends.
    for (const int x : {25, 57, 58}) {
        set_image_cell(window, x, 6, mark);
    }
    set_image_cell(window, 30, 8, mark);

    win_clear_row(&window, 1, BLUE);
    for (int x = 26; x <= 55; ++x) {
        EXPECT_EQ(screen_cell(x, 6), (cell{' ', 16})) << x;
    }
    EXPECT_EQ(screen_cell(56, 6), image_at(window, 56, 6));
    // The span runs from left + 1 = 26 to right - 1 = 57, so the mark in the first shadow column
    // appears, while those at columns 25 and 58 do not.
    EXPECT_EQ(screen_cell(57, 6), mark);
    EXPECT_EQ(screen_cell(25, 6), saved_cell(shown, 25, 6));
    EXPECT_EQ(screen_cell(58, 6), saved_cell(shown, 58, 6));
    EXPECT_EQ(screen_cell(30, 8), saved_cell(shown, 30, 8));

    const std::string after = whole_screen();
    // A refused row must not cause a redraw either.
    win_clear_row(&window, 6, BLUE);
    EXPECT_EQ(whole_screen(), after);
}

TEST_F(window_surface, fill_sets_the_region_and_the_foreground)
{
    struct fill_case {
        int mode;
        std::int16_t border, foreground, character;
        unsigned char blank, blinking;  // attributes after the fill
    };
    // A foreground replaces the low four bits and leaves ground and blinking: green turns 31 into
    // 18 and 0x9E into 0x92. With -1 a colour console keeps the attribute, but a monochrome one
    // sets 8, so 0x9E becomes 0x98. Of 0x1B0 the low byte 0xB0 = 176 is written.
    const fill_case cases[] = {
        {C80, BORDER_DOUBLE, -1, 176, 31, 0x9E},
        {C80, BORDER_NONE, -1, 176, 31, 0x9E},          // the blank frame is filled too
        {C80, BORDER_SINGLE, YELLOW, 0x1B0, 30, 0x9E},  // the low byte is the character
        {C80, BORDER_SINGLE, GREEN, '#', 18, 0x92},
        {MONO, BORDER_DOUBLE, -1, 176, 8, 0x98},  // mono maps -1 like any dark colour
    };
    for (const fill_case& c : cases) {
        reset_console(c.mode);
        text_window w{};
        ASSERT_EQ(win_create(&w, 25, 5, 56, 11, BLUE, WHITE, c.border, SHADOW_GREY), 0);
        set_image_cell(w, 31, 7, blinking_text);
        const std::string before = image_bytes(w);
        win_fill(&w, c.foreground, c.character);
        // Without a border the frame cells are part of the region and are filled like the
        // interior.
        const bool with_frame = c.border == BORDER_NONE;
        for (int y = 5; y <= 11; ++y) {
            for (int x = 25; x <= 56; ++x) {
                if (part_of(x, y) == part::interior || with_frame) {
                    const unsigned char attribute = x == 31 && y == 7 ? c.blinking : c.blank;
                    EXPECT_EQ(image_at(w, x, y),
                              (cell{static_cast<unsigned char>(c.character & 0xFF), attribute}))
                        << c.border << ": " << x << "," << y;
                }
            }
        }
        expect_unchanged_in(w, before, {part::outside});
        // With a border the frame has to survive the fill.
        if (!with_frame) {
            expect_unchanged_in(w, before, {part::frame});
        }
        win_destroy(&w);
    }
}

TEST_F(window_surface, clear_blanks_the_region_and_keeps_its_colours)
{
    for (const int mode : {C80, MONO}) {
        for (const std::int16_t border : {BORDER_DOUBLE, BORDER_NONE}) {
            reset_console(mode);
            text_window w{};
            ASSERT_EQ(win_create(&w, 25, 5, 56, 11, BLUE, WHITE, border, SHADOW_GREY), 0);
            set_image_cell(w, 30, 7, yellow_text);
            set_image_cell(w, 31, 7, blinking_text);
            // A letter on the left frame in a colour of its own. It must stay when there is a
            // border; without one it turns into a space but keeps 0x4F.
            set_image_cell(w, 25, 8, {'F', 0x4F});
            const std::string before = image_bytes(w);
            win_clear(&w);
            const bool with_frame = border == BORDER_NONE;
            for (int y = w.top; y <= w.bottom; ++y) {
                for (int x = w.left; x <= w.right; ++x) {
                    const cell was = snapshot_at(w, before, x, y);
                    const bool cleared = part_of(x, y) == part::interior ||
                                         (with_frame && part_of(x, y) == part::frame);
                    // Only the character changes, so the yellow and the blinking cell keep their
                    // attributes and become spaces.
                    EXPECT_EQ(image_at(w, x, y), (cleared ? cell{' ', was.attribute} : was))
                        << mode << "/" << border << ": " << x << "," << y;
                }
            }
            win_destroy(&w);
        }
    }
}

TEST_F(window_surface, put_corner_marks_a_corner_of_the_window_proper)
{
    struct corner_case {
        std::int16_t corner;
        int x, y;  // 0: no cell changes
    };
    // With the shadow the right column is `right` - 2 and the bottom row
    // `bottom` - 1.
    const corner_case cases[] = {{CORNER_TOP_LEFT, 25, 5},
                                 {CORNER_TOP_RIGHT, 56, 5},
                                 {CORNER_BOTTOM_LEFT, 25, 11},
                                 {CORNER_BOTTOM_RIGHT, 56, 11},
                                 {0, 0, 0},
                                 {5, 0, 0}};
    create_status_window();
    for (const corner_case& c : cases) {
        const std::string before = image_bytes(window);
        // The value is wider than a byte; only its low byte, X, may arrive, and the cell keeps its
        // attribute.
        win_put_corner(&window, c.corner, 0x100 + 'X');
        for (int y = window.top; y <= window.bottom; ++y) {
            for (int x = window.left; x <= window.right; ++x) {
                const cell was = snapshot_at(window, before, x, y);
                EXPECT_EQ(image_at(window, x, y),
                          (x == c.x && y == c.y ? cell{'X', was.attribute} : was))
                    << c.corner << ": " << x << "," << y;
            }
        }
        // Puts the image back, so that each case starts without the marks of the earlier ones.
        std::memcpy(window.image, before.data(), before.size());
    }
}

TEST_F(window_surface, scroll_moves_the_interior_up_one_row)
{
    struct scroll_case {
        std::int16_t bottom, direction, border;
        const char* rows;  // interior rows afterwards, a letter each
    };
    // The rows start as "abc..." from the top, row a in attribute 0x21,
    // row b in 0x22 and so on.
    const scroll_case cases[] = {
        {9, SCROLL_UP, BORDER_SINGLE, "bc "}, {9, SCROLL_UP, BORDER_NONE, "bc "},
        {7, SCROLL_UP, BORDER_SINGLE, " "},   {6, SCROLL_UP, BORDER_SINGLE, ""},
        {9, 2, BORDER_SINGLE, "abc"},         {9, 0, BORDER_SINGLE, "abc"},
    };
    for (const scroll_case& c : cases) {
        text_window w{};
        ASSERT_EQ(win_create(&w, 10, 5, 30, c.bottom, BLUE, WHITE, c.border, SHADOW_GREY), 0);
        const std::string rows(c.rows);
        for (int y = 6; y < c.bottom; ++y) {
            const auto row = static_cast<unsigned char>(y - 6);
            for (int x = 11; x <= 29; ++x) {
                set_image_cell(w, x, y,
                               {static_cast<unsigned char>('a' + row),
                                static_cast<unsigned char>(0x21 + row)});
            }
            // A mark on the frame that a scroll of the whole window would move.
            set_image_cell(w, 10, y, {static_cast<unsigned char>('0' + row), 0x1F});
        }
        const std::string before = image_bytes(w);
        win_scroll(&w, c.direction);
        for (int y = w.top; y <= w.bottom; ++y) {
            for (int x = w.left; x <= w.right; ++x) {
                // The interior is the same with and without a border: unlike win_fill and
                // win_clear, scrolling leaves the frame cells alone in both cases.
                const bool interior = x >= 11 && x <= 29 && y >= 6 && y < c.bottom;
                cell expected = snapshot_at(w, before, x, y);
                if (interior) {
                    const char letter = rows[static_cast<std::size_t>(y - 6)];
                    // A moved row brings its attribute along, so b arrives in row 6 with 0x22. The
                    // blanked last row keeps the attribute it had: of three rows the third stays
                    // 0x23, the same as the c now above it.
                    const int source = letter == ' ' ? y - 6 : letter - 'a';
                    expected = {static_cast<unsigned char>(letter),
                                static_cast<unsigned char>(0x21 + source)};
                }
                EXPECT_EQ(image_at(w, x, y), expected)
                    << c.bottom << "/" << c.direction << ": " << x << "," << y;
            }
        }
        win_destroy(&w);
    }
}

TEST_F(window_surface, shown_windows_are_redrawn_and_hidden_ones_left_alone)
{
    struct operation {
        const char* name;
        // Each lambda fixes the arguments of one call, so operations with different parameters can
        // run through the same loop.
        std::function<void(text_window*)> run;
        bool whole_rectangle;  // else the one row span
    };
    // Corner 5 and direction 2 change no cell, yet they are expected to redraw the whole
    // rectangle. win_clear_row is the one that copies a single row.
    const operation operations[] = {
        {"recolor", [](text_window* w) { win_recolor(w, RED, WHITE); }, true},
        {"clear_row", [](text_window* w) { win_clear_row(w, 2, RED); }, false},
        {"fill", [](text_window* w) { win_fill(w, YELLOW, 176); }, true},
        {"clear", [](text_window* w) { win_clear(w); }, true},
        {"put_corner", [](text_window* w) { win_put_corner(w, CORNER_TOP_LEFT, 'X'); }, true},
        {"put_corner 5", [](text_window* w) { win_put_corner(w, 5, 'X'); }, true},
        {"scroll", [](text_window* w) { win_scroll(w, SCROLL_UP); }, true},
        {"scroll 2", [](text_window* w) { win_scroll(w, 2); }, true},
    };
    const cell mark = {'M', 0x5A};
    for (const operation& op : operations) {
        reset_console();
        fill_screen_pattern();
        text_window w{};
        ASSERT_EQ(win_create(&w, 25, 5, 56, 11, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
        set_image_cell(w, 30, 8, {'t', 0x1E});
        const std::string before = whole_screen();
        // The first run is on the hidden window: the image may change, the screen may not.
        // win_show must then bring up the changed image.
        op.run(&w);
        EXPECT_EQ(whole_screen(), before) << op.name;
        win_show(&w);
        EXPECT_EQ(screen_under(w), image_bytes(w)) << op.name;

        // A mark in a cell that no operation writes shows whether the whole
        // rectangle was put on the screen again.
        set_image_cell(w, 57, 5, mark);
        op.run(&w);
        EXPECT_EQ(screen_cell(57, 5) == mark, op.whole_rectangle) << op.name;
        // The mark stays out of the comparison.
        set_image_cell(w, 57, 5, screen_cell(57, 5));
        // With the mark out of the way, every cell of the rectangle on the screen must agree with
        // the image after the second run.
        EXPECT_EQ(screen_under(w), image_bytes(w)) << op.name;
        win_destroy(&w);
    }
}

TEST_F(window_surface, operations_on_a_record_without_buffers_do_nothing)
{
    create_status_window();
    win_show(&window);
    win_destroy(&window);
    // A copy of the whole record, so the byte comparison further down also notices a changed
    // coordinate or shown flag.
    const text_window destroyed = window;
    const std::string screen = whole_screen();

    // A window of 34 by 8 would fit at (30, 6), so the refusal comes from the missing buffers and
    // not from the position.
    EXPECT_EQ(win_move(&window, 30, 6), 1);
    EXPECT_EQ(win_move_no_hide(&window, 30, 6), 1);
    win_recolor(&window, RED, WHITE);
    win_clear_row(&window, 1, RED);
    win_fill(&window, YELLOW, 176);
    win_clear(&window);
    win_put_corner(&window, CORNER_TOP_LEFT, 'X');
    win_scroll(&window, SCROLL_UP);
    EXPECT_EQ(std::memcmp(&window, &destroyed, sizeof window), 0);
    EXPECT_EQ(whole_screen(), screen);

    // Null pointers get the same answers: the two moves report 1 and the other calls must simply
    // return.
    EXPECT_EQ(win_move(nullptr, 30, 6), 1);
    EXPECT_EQ(win_move_no_hide(nullptr, 30, 6), 1);
    win_recolor(nullptr, RED, WHITE);
    win_clear_row(nullptr, 1, RED);
    win_fill(nullptr, YELLOW, 176);
    win_clear(nullptr);
    win_put_corner(nullptr, CORNER_TOP_LEFT, 'X');
    win_scroll(nullptr, SCROLL_UP);
}
