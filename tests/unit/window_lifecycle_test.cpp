/*
 * Follows a text_window through win_create, win_show, win_hide and win_destroy and compares the
 * screen cell by cell at each stage. Create checks the rectangle, works out the shadow and
 * prepares an image without drawing; show saves what lies beneath and draws the image; hide and
 * destroy put the saved cells back. The tests share one fixture window or make their own in loops.
 * Create returns 0 for success and 1 for failure, while show and hide return 1 when they worked
 * and 0 for a record without buffers.
 */
#include <string>

#include "failing_cell_heap.h"
#include "screen_fixture.h"
#include <textwin/window.h>

namespace {

class window_lifecycle : public screen_test {
protected:
    void TearDown() override
    {
        // Runs after tests that destroyed the window themselves or never created it, so it relies
        // on destroy accepting a record without buffers.
        win_destroy(&window);
        cell_heap_fail_take(-1);
    }
    text_window window{};
};

// What a shown window's rectangle holds at each cell: 'F' frame, 'I'
// interior, 'S' shadow, '.' the screen beneath.
struct expected_layout {
    // Screen coordinates from 1. The record's own right and bottom differ from these when there is
    // a shadow, since they take in its two columns and one row.
    int left, top, right, bottom;  // the window proper
    int shadow_first_row, shadow_first_column;
};

char layout_at(const expected_layout& l, int x, int y)
{
    if (x >= l.left && x <= l.right && y >= l.top && y <= l.bottom) {
        const bool edge = x == l.left || x == l.right || y == l.top || y == l.bottom;
        return edge ? 'F' : 'I';
    }
    // For the window 25,5 to 56,11 with first row 6 and first column 28, this strip is columns 57
    // and 58 in rows 6 to 11. The bottom strip is row 12 from column 28 to 58, which includes the
    // corner below this one.
    const bool right_strip =
        (x == l.right + 1 || x == l.right + 2) && y >= l.shadow_first_row && y <= l.bottom;
    const bool bottom_strip = y == l.bottom + 1 && x >= l.shadow_first_column && x <= l.right + 2;
    return right_strip || bottom_strip ? 'S' : '.';
}

// The screen must be 80 columns wide, and screen_before must have been taken before the window was
// created, because cells outside frame, interior and shadow are compared with it. Frame cells are
// checked for their attribute alone; their characters depend on the border style and are left to
// the caller.
void expect_window_cells(const expected_layout& l, unsigned char frame_attribute,
                         const cell& shadow, const std::string& screen_before)
{
    for (int y = l.top; y <= l.bottom + 1; ++y) {
        for (int x = l.left; x <= l.right + 2; ++x) {
            const cell got = screen_cell(x, y);
            // Two bytes a cell, character first: column 57 of row 5 is at (4 * 80 + 56) * 2 = 752.
            const std::size_t at = (static_cast<std::size_t>(y - 1) * 80 + (x - 1)) * 2;
            switch (layout_at(l, x, y)) {
            case 'F':
                EXPECT_EQ(got.attribute, frame_attribute) << x << "," << y;
                break;
            case 'I':
                EXPECT_EQ(got, (cell{' ', frame_attribute})) << x << "," << y;
                break;
            case 'S':
                EXPECT_EQ(got, shadow) << x << "," << y;
                break;
            default:
                EXPECT_EQ(got.character, static_cast<unsigned char>(screen_before[at]))
                    << x << "," << y;
                EXPECT_EQ(got.attribute, static_cast<unsigned char>(screen_before[at + 1]))
                    << x << "," << y;
            }
        }
    }
}

}  // namespace

TEST_F(window_lifecycle, status_window_cell_for_cell)
{
    fill_screen_pattern();
    const std::string before = whole_screen();
    ASSERT_EQ(win_create(&window, 25, 5, 56, 11, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
    // Creating draws nothing; the window appears with win_show.
    EXPECT_EQ(whole_screen(), before);
    EXPECT_EQ(window.left, 25);
    EXPECT_EQ(window.top, 5);
    EXPECT_EQ(window.right, 58);
    EXPECT_EQ(window.bottom, 12);
    EXPECT_EQ(window.shadow, SHADOW_GREY);
    EXPECT_EQ(window.border, BORDER_DOUBLE);
    EXPECT_EQ(window.display, DISPLAY_COLOR);
    EXPECT_EQ(window.shown, 0);

    ASSERT_EQ(win_show(&window), 1);
    EXPECT_EQ(window.shown, 1);
    // The attribute 31 is BLUE * 16 + WHITE, 1 * 16 + 15.
    expect_window_cells({25, 5, 56, 11, 6, 28}, 31, {219, 8}, before);
    EXPECT_EQ(screen_cell(25, 5).character, 201);
    EXPECT_EQ(screen_cell(56, 5).character, 187);
    EXPECT_EQ(screen_cell(25, 11).character, 200);
    EXPECT_EQ(screen_cell(56, 11).character, 188);
    EXPECT_EQ(screen_cell(40, 5).character, 205);
    EXPECT_EQ(screen_cell(40, 11).character, 205);
    EXPECT_EQ(screen_cell(25, 8).character, 186);
    EXPECT_EQ(screen_cell(56, 8).character, 186);

    ASSERT_EQ(win_hide(&window), 1);
    EXPECT_EQ(whole_screen(), before);
}

TEST_F(window_lifecycle, notice_window_cell_for_cell)
{
    fill_screen_pattern();
    const std::string before = whole_screen();
    ASSERT_EQ(win_create(&window, 5, 15, 74, 20, RED, WHITE, BORDER_SINGLE, SHADOW_BLACK), 0);
    EXPECT_EQ(window.right, 76);
    EXPECT_EQ(window.bottom, 21);
    win_show(&window);
    // Here the attribute is RED * 16 + WHITE, 4 * 16 + 15 = 79.
    expect_window_cells({5, 15, 74, 20, 16, 14}, 79, {219, 0}, before);
    // In order: top left, top right, bottom left, bottom right, then one cell of the top edge and
    // one of the left edge.
    const std::string corners = {static_cast<char>(screen_cell(5, 15).character),
                                 static_cast<char>(screen_cell(74, 15).character),
                                 static_cast<char>(screen_cell(5, 20).character),
                                 static_cast<char>(screen_cell(74, 20).character),
                                 static_cast<char>(screen_cell(30, 15).character),
                                 static_cast<char>(screen_cell(5, 17).character)};
    EXPECT_EQ(corners, "\xDA\xBF\xC0\xD9\xC4\xB3");
    // The window is still shown, so destroy has to give the screen back as well as release both
    // buffers.
    win_destroy(&window);
    EXPECT_EQ(whole_screen(), before);
    EXPECT_EQ(window.image, nullptr);
    EXPECT_EQ(window.saved, nullptr);
}

TEST_F(window_lifecycle, shadow_needs_a_spare_column_and_row)
{
    struct shadow_case {
        int right, bottom;
        bool shadowed;
    };
    // The shadow must leave the last column and the last row free. Right edge 77 puts it at 79 and
    // fits; 78 would reach column 80. Bottom 23 puts it at 24 and fits; 24 would reach row 25. The
    // window is created all the same, just without a shadow.
    const shadow_case cases[] = {{77, 23, true}, {78, 23, false}, {77, 24, false}, {80, 25, false}};
    for (const shadow_case& c : cases) {
        text_window w{};
        ASSERT_EQ(win_create(&w, 60, 10, static_cast<std::int16_t>(c.right),
                             static_cast<std::int16_t>(c.bottom), BLUE, WHITE, BORDER_SINGLE,
                             SHADOW_GREY),
                  0);
        EXPECT_EQ(w.shadow, c.shadowed ? SHADOW_GREY : SHADOW_NONE) << c.right << "," << c.bottom;
        EXPECT_EQ(w.right, c.right + (c.shadowed ? 2 : 0));
        EXPECT_EQ(w.bottom, c.bottom + (c.shadowed ? 1 : 0));
        win_destroy(&w);
    }
}

TEST_F(window_lifecycle, shadow_strips_start_by_the_integer_rules)
{
    struct strip_case {
        int right_minus_left, bottom_minus_top;
        int first_row, first_column;  // window-relative, from 1
    };
    // The pairs sit on either side of a step: a width difference of 20 starts the bottom strip in
    // column 2, and 21 in column 3; a height difference of 14 starts the right strip in row 2, and
    // 15 in row 3. Even the smallest window here starts both at 2.
    const strip_case cases[] = {{20, 10, 2, 2}, {21, 10, 2, 3}, {20, 15, 3, 2},
                                {40, 14, 2, 5}, {60, 4, 2, 8},  {10, 1, 2, 2}};
    for (const strip_case& c : cases) {
        reset_console(C4350);
        text_window w{};
        const int left = 3;
        const int top = 2;
        ASSERT_EQ(win_create(&w, left, top, static_cast<std::int16_t>(left + c.right_minus_left),
                             static_cast<std::int16_t>(top + c.bottom_minus_top), BLUE, WHITE,
                             BORDER_SINGLE, SHADOW_BLACK),
                  0);
        win_show(&w);
        const int width = c.right_minus_left + 1;
        const int height = c.bottom_minus_top + 1;
        const int shadow_x = left + width;
        // For differences 21 and 10 the window spans columns 3 to 24 and rows 2 to 12. The right
        // strip then starts at column 25, row 3, with a blank cell above it. The bottom strip is
        // row 13 from column 5 to 26, with a blank cell at column 4.
        EXPECT_EQ(screen_cell(shadow_x, top + c.first_row - 1), (cell{219, 0}))
            << c.right_minus_left << "x" << c.bottom_minus_top;
        EXPECT_EQ(screen_cell(shadow_x + 1, top + c.first_row - 2), (cell{' ', 7}));
        const int shadow_y = top + height;
        EXPECT_EQ(screen_cell(left + c.first_column - 1, shadow_y), (cell{219, 0}));
        EXPECT_EQ(screen_cell(left + c.first_column - 2, shadow_y), (cell{' ', 7}));
        EXPECT_EQ(screen_cell(left + width + 1, shadow_y), (cell{219, 0}));
        win_destroy(&w);
    }
}

TEST_F(window_lifecycle, other_border_styles_are_blank_frames)
{
    // Styles that are not known are stored as BORDER_NONE, so the record does not keep the number
    // it was given.
    for (const std::int16_t style : {std::int16_t{0}, std::int16_t{3}, std::int16_t{BORDER_NONE}}) {
        text_window w{};
        ASSERT_EQ(win_create(&w, 10, 5, 20, 9, GREEN, YELLOW, style, SHADOW_NONE), 0);
        EXPECT_EQ(w.border, BORDER_NONE);
        win_show(&w);
        for (int y = 5; y <= 9; ++y) {
            for (int x = 10; x <= 20; ++x) {
                // 0x2E is GREEN * 16 + YELLOW, 2 * 16 + 14, on the edge and inside alike.
                EXPECT_EQ(screen_cell(x, y), (cell{' ', 0x2E}));
            }
        }
        win_destroy(&w);
    }
}

TEST_F(window_lifecycle, monochrome_modes_map_the_window_colours)
{
    struct mono_case {
        std::int16_t background, foreground;
        unsigned char attribute;
    };
    // Background 6 counts as light and becomes 7, and foreground 3 on it becomes 0, so the
    // attribute is 7 * 16 + 0 = 112. Background 2 counts as dark and becomes 0, and foreground 4
    // on it becomes 8.
    const mono_case cases[] = {{1, 15, 15}, {6, 3, 112}, {2, 4, 8}, {7, 9, 127}};
    for (const int mode : {BW40, BW80, MONO}) {
        for (const mono_case& c : cases) {
            // The mode has to be set before the window is created, for create records the kind of
            // display.
            reset_console(mode);
            text_window w{};
            ASSERT_EQ(
                win_create(&w, 2, 2, 12, 8, c.background, c.foreground, BORDER_SINGLE, SHADOW_GREY),
                0);
            EXPECT_EQ(w.display, DISPLAY_MONO);
            win_show(&w);
            EXPECT_EQ(screen_cell(2, 2).attribute, c.attribute) << mode;
            EXPECT_EQ(screen_cell(5, 5).attribute, c.attribute);
            EXPECT_EQ(screen_cell(13, 8), (cell{219, 8}));  // shadows are not mapped
            win_destroy(&w);
        }
    }
}

TEST_F(window_lifecycle, dim_shadow_keeps_the_covered_characters)
{
    fill_screen_pattern();
    const cell covered = screen_cell(22, 5);
    ASSERT_EQ(win_create(&window, 10, 2, 20, 8, BLUE, WHITE, BORDER_SINGLE, SHADOW_DIM), 0);
    win_show(&window);
    // Column 22 is the second shadow column, two to the right of the window's edge at 20. The dim
    // shadow changes the attribute to 7 and nothing else.
    EXPECT_EQ(screen_cell(22, 5), (cell{covered.character, 7}));
}

TEST_F(window_lifecycle, showing_twice_then_hiding_gives_the_screen_back)
{
    fill_screen_pattern();
    const std::string before = whole_screen();
    ASSERT_EQ(win_create(&window, 25, 5, 56, 11, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
    win_show(&window);
    const std::string shown = whole_screen();
    // A second show must not save the window itself as the screen beneath, or the hide below would
    // bring the window back.
    EXPECT_EQ(win_show(&window), 1);
    EXPECT_EQ(whole_screen(), shown);
    win_hide(&window);
    EXPECT_EQ(whole_screen(), before);
    EXPECT_EQ(window.shown, 0);

    // Hiding again puts the saved screen back over whatever is there now.
    puttext(30, 7, 30, 7, "Z\x04");
    EXPECT_EQ(win_hide(&window), 1);
    EXPECT_EQ(whole_screen(), before);
}

TEST_F(window_lifecycle, uncovered_cells_show_the_screen_as_it_was_at_create)
{
    fill_screen_pattern();
    // Column 57 lies in the window's rectangle but above the shadow, which starts in row 6, so
    // neither frame nor shadow covers it.
    const cell at_create = screen_cell(57, 5);
    ASSERT_EQ(win_create(&window, 25, 5, 56, 11, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
    puttext(57, 5, 57, 5, "Z\x04");
    win_show(&window);
    // The image took this cell from the screen at create, so showing it draws over the Z written
    // since.
    EXPECT_EQ(screen_cell(57, 5), at_create);
    win_hide(&window);
    // The saved cells, in contrast, are taken at show, so hiding brings the Z back.
    EXPECT_EQ(screen_cell(57, 5), (cell{'Z', 4}));
}

TEST_F(window_lifecycle, a_window_one_row_high_gets_its_top_row_only)
{
    fill_screen_pattern();
    const std::string before = whole_screen();
    ASSERT_EQ(win_create(&window, 10, 5, 20, 5, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY), 0);
    EXPECT_EQ(window.shadow, SHADOW_GREY);
    // The record still counts the shadow's row, 5 + 1, though no shadow is drawn.
    EXPECT_EQ(window.bottom, 6);
    win_show(&window);
    EXPECT_EQ(screen_cell(10, 5), (cell{201, 31}));
    EXPECT_EQ(screen_cell(15, 5), (cell{205, 31}));
    EXPECT_EQ(screen_cell(20, 5), (cell{187, 31}));
    // No shadow cell is painted although the rectangle has room for them.
    const std::size_t row_six = std::size_t{5 * 80 + 9} * 2;
    EXPECT_EQ(screen_cell(10, 6).character, static_cast<unsigned char>(before[row_six]));
    EXPECT_EQ(screen_cell(21, 5).character,
              static_cast<unsigned char>(before[std::size_t{4 * 80 + 20} * 2]));
}

TEST_F(window_lifecycle, create_refuses_rectangles_off_the_screen)
{
    struct rectangle {
        std::int16_t left, top, right, bottom;
    };
    // Each rectangle breaks one rule: left or top below 1, right past 80, bottom past 25, or a
    // pair of edges turned round.
    const rectangle refused[] = {{0, 5, 20, 10}, {5, 0, 20, 10},  {5, 5, 81, 10},
                                 {5, 5, 20, 26}, {20, 5, 10, 10}, {5, 10, 20, 5}};
    for (const rectangle& r : refused) {
        text_window w{};
        w.left = 99;
        EXPECT_EQ(win_create(&w, r.left, r.top, r.right, r.bottom, BLUE, WHITE, BORDER_SINGLE,
                             SHADOW_GREY),
                  1);
        // The mark survives because a refused rectangle is turned down before the record is
        // written.
        EXPECT_EQ(w.left, 99);
        EXPECT_EQ(w.image, nullptr);
        EXPECT_EQ(w.display, DISPLAY_COLOR);
    }
}

TEST_F(window_lifecycle, create_without_memory_leaves_no_buffers)
{
    // Lets the first and then the second buffer fail. When the second fails, the first must be
    // given back, so both pointers end up null.
    for (const int failing_take : {0, 1}) {
        text_window w{};
        cell_heap_fail_take(failing_take);
        EXPECT_EQ(win_create(&w, 10, 5, 20, 9, BLUE, WHITE, BORDER_SINGLE, SHADOW_GREY), 1);
        EXPECT_EQ(w.image, nullptr);
        EXPECT_EQ(w.saved, nullptr);
        // Unlike a refused rectangle, this failure comes after the position is stored: 20 plus two
        // shadow columns.
        EXPECT_EQ(w.right, 22);
        // A failed record can be created again.
        EXPECT_EQ(win_create(&w, 10, 5, 20, 9, BLUE, WHITE, BORDER_SINGLE, SHADOW_GREY), 0);
        win_destroy(&w);
    }
}

TEST_F(window_lifecycle, a_record_without_buffers_is_left_alone)
{
    fill_screen_pattern();
    const std::string before = whole_screen();
    text_window empty{};
    EXPECT_EQ(win_show(&empty), 0);
    EXPECT_EQ(win_hide(&empty), 0);
    win_destroy(&empty);
    std::int16_t background = 1;
    // No background is given, and this record has no image whose frame could supply one.
    win_mono_colors(&empty, nullptr, &background);
    EXPECT_EQ(whole_screen(), before);
    EXPECT_EQ(empty.shown, 0);

    ASSERT_EQ(win_create(&window, 10, 5, 20, 9, BLUE, WHITE, BORDER_SINGLE, SHADOW_GREY), 0);
    win_show(&window);
    win_destroy(&window);
    // Destroying twice must neither release the buffers again nor draw the saved cells again.
    win_destroy(&window);
    EXPECT_EQ(whole_screen(), before);
    EXPECT_EQ(win_show(&window), 0);
    EXPECT_EQ(whole_screen(), before);
}

TEST_F(window_lifecycle, mono_colors_maps_only_on_monochrome_windows)
{
    ASSERT_EQ(win_create(&window, 10, 5, 20, 9, BROWN, CYAN, BORDER_SINGLE, SHADOW_NONE), 0);
    std::int16_t background = 6;
    std::int16_t foreground = 3;
    win_mono_colors(&window, &background, &foreground);
    EXPECT_EQ(background, 6);
    EXPECT_EQ(foreground, 3);
    // The record owns buffers, so it is destroyed before being created anew.
    win_destroy(&window);

    reset_console(MONO);
    ASSERT_EQ(win_create(&window, 10, 5, 20, 9, BROWN, CYAN, BORDER_SINGLE, SHADOW_NONE), 0);
    struct mapping {
        std::int16_t background, foreground;
        std::int16_t mapped_background, mapped_foreground;
    };
    // Backgrounds up to 4, negative ones included, become 0, and 5 to 7 become 7. A foreground of
    // 8 or more becomes 15; a lower one becomes 8 on the dark background and 0 on the light one.
    const mapping cases[] = {{0, 0, 0, 8},  {4, 7, 0, 8},   {5, 7, 7, 0},
                             {1, 8, 0, 15}, {7, 15, 7, 15}, {-1, -1, 0, 8}};
    for (const mapping& m : cases) {
        background = m.background;
        foreground = m.foreground;
        win_mono_colors(&window, &background, &foreground);
        EXPECT_EQ(background, m.mapped_background);
        EXPECT_EQ(foreground, m.mapped_foreground);
    }
    // The frame's attribute, 112, stands for the background when none is given.
    foreground = 3;
    // 112 is 7 * 16 + 0, a light background, so foreground 3 becomes 0.
    win_mono_colors(&window, nullptr, &foreground);
    EXPECT_EQ(foreground, 0);
    background = 6;
    win_mono_colors(&window, &background, nullptr);
    EXPECT_EQ(background, 7);
    // With the blink bit set the frame reads as a dark background.
    window.image[1] = 0xF0;
    foreground = 3;
    // Byte 1 of the image is the attribute of its top left cell. The upper four bits of 0xF0 are
    // 15 and not 7, so foreground 3 now becomes 8.
    win_mono_colors(&window, nullptr, &foreground);
    EXPECT_EQ(foreground, 8);
}
