/*
 * Checks win_draw_box by working out, cell by cell, what the 80 by 25 screen should hold and
 * comparing that with the console. A table of cases gives each box, its frame, its two shadow
 * parts and the console window left behind, and expected_cell turns a case and a snapshot taken
 * before the call into one cell. Each drawing starts from a reset console filled with a pattern,
 * so a stray write shows against the snapshot. The other tests cover rectangles that must leave
 * everything alone and the exit when memory runs out.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "failing_cell_heap.h"
#include "screen_fixture.h"
#include <textwin/window.h>

namespace {

// The top and bottom edges share one byte and so do the two sides, so six bytes describe a whole
// frame.
struct expected_frame {
    unsigned char top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};

// Values follow the member order of expected_frame: 218 is the top left corner, 217 the bottom
// right. Reordering the members would silently swap the pieces.
constexpr expected_frame single_line = {218, 196, 191, 179, 192, 217};
constexpr expected_frame double_line = {201, 205, 187, 186, 200, 188};
// 32 is a space: a box without a visible frame still clears its edge cells, rather than leaving
// the old screen there.
constexpr expected_frame blanks = {32, 32, 32, 32, 32, 32};

// Edges are screen columns and rows counted from 1, and both ends belong to the rectangle.
struct rectangle {
    int left, top, right, bottom;  // all 0: none
};

// Rows and columns start at 1, so no screen cell lies inside this one and the shadow test in
// expected_cell never matches it.
constexpr rectangle none{0, 0, 0, 0};

struct box_case {
    const char* name;
    rectangle box;
    int border_style;
    int shadow_color;
    expected_frame frame;
    rectangle right_shadow;
    rectangle bottom_shadow;
    rectangle window_after;
};

constexpr unsigned char box_attribute = 0x1F;  // white on blue

bool inside(const rectangle& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The top and bottom rows are settled before the sides, so corners win over verticals. For the box
// 10,5 to 40,15, cell 25,5 is horizontal, 40,9 is vertical and 25,9 is a space.
unsigned char frame_cell(const expected_frame& f, const rectangle& box, int x, int y)
{
    const bool left = x == box.left;
    const bool right = x == box.right;
    if (y == box.top) {
        return left ? f.top_left : right ? f.top_right : f.horizontal;
    }
    if (y == box.bottom) {
        return left ? f.bottom_left : right ? f.bottom_right : f.horizontal;
    }
    return left || right ? f.vertical : ' ';
}

// The two shadow parts may overlap, as at columns 41 and 42 of row 16 in the first case; both give
// the same cell, so the overlap does no harm.
cell expected_cell(const box_case& c, const std::string& before, int x, int y)
{
    if (inside(c.right_shadow, x, y) || inside(c.bottom_shadow, x, y)) {
        // The shadow colour goes into the foreground over a blue background: colour 8 gives 0x18,
        // colour 0 gives 0x10. A shadow_color of -1 never gets here, because its case has no
        // shadow rectangles.
        return {219, static_cast<unsigned char>(0x10 | c.shadow_color)};
    }
    if (inside(c.box, x, y)) {
        return {frame_cell(c.frame, c.box, x, y), box_attribute};
    }
    return saved_cell(before, x, y);
}

using draw_box = screen_test;

}  // namespace

TEST_F(draw_box, frame_shadow_and_the_window_left_behind)
{
    // Styles 0 and 3 look just like -1 on screen but still shrink the window by one cell on each
    // side, from 10,5,40,15 to 11,6,39,14; only -1 leaves the whole box. The bottom shadow starts
    // 4 columns in for a span of 30 and 2 columns in for the smaller spans here.
    const std::vector<box_case> cases = {
        {"double frame, grey shadow",
         {10, 5, 40, 15},
         2,
         8,
         double_line,
         {41, 7, 42, 16},
         {14, 16, 42, 16},
         {11, 6, 39, 14}},
        {"no frame",
         {10, 5, 40, 15},
         -1,
         8,
         blanks,
         {41, 7, 42, 16},
         {14, 16, 42, 16},
         {10, 5, 40, 15}},
        {"style 0",
         {10, 5, 40, 15},
         0,
         8,
         blanks,
         {41, 7, 42, 16},
         {14, 16, 42, 16},
         {11, 6, 39, 14}},
        {"style 3",
         {10, 5, 40, 15},
         3,
         8,
         blanks,
         {41, 7, 42, 16},
         {14, 16, 42, 16},
         {11, 6, 39, 14}},
        {"single frame, no shadow",
         {10, 5, 40, 15},
         1,
         -1,
         single_line,
         none,
         none,
         {11, 6, 39, 14}},
        // A span of 20 gives 2, not 3, for the bottom part's start.
        {"span of 20, black shadow",
         {10, 5, 30, 15},
         1,
         0,
         single_line,
         {31, 7, 32, 16},
         {12, 16, 32, 16},
         {11, 6, 29, 14}},
        // The bottom part's two-row window does not fit; the right part
        // reaches the last row.
        {"bottom on the second-last row",
         {10, 14, 40, 24},
         2,
         8,
         double_line,
         {41, 16, 42, 25},
         none,
         {11, 15, 39, 23}},
        {"no room right of the box",
         {50, 5, 79, 15},
         2,
         8,
         double_line,
         none,
         none,
         {51, 6, 78, 14}},
        {"no row below the box", {10, 15, 40, 25}, 2, 8, double_line, none, none, {11, 16, 39, 24}},
        // Without an inside, what follows goes into the whole box.
        {"two columns",
         {10, 5, 11, 9},
         1,
         8,
         single_line,
         {12, 6, 13, 10},
         {12, 10, 13, 10},
         {10, 5, 11, 9}},
        {"two rows",
         {10, 5, 20, 6},
         2,
         8,
         double_line,
         {21, 6, 22, 7},
         {12, 7, 22, 7},
         {10, 5, 20, 6}},
    };
    for (const box_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_console();
        fill_screen_pattern();
        const std::string before = whole_screen();
        // Neither this window nor a _wscroll of 0 matches an expected result, so the checks below
        // pass only if win_draw_box sets both. The box is still placed in screen coordinates, not
        // relative to this window.
        window(30, 10, 40, 12);
        _wscroll = 0;

        EXPECT_EQ(win_draw_box(static_cast<std::int16_t>(c.box.left),
                               static_cast<std::int16_t>(c.box.top),
                               static_cast<std::int16_t>(c.box.right),
                               static_cast<std::int16_t>(c.box.bottom), BLUE, WHITE,
                               static_cast<std::int16_t>(c.border_style),
                               static_cast<std::int16_t>(c.shadow_color)),
                  0);

        for (int y = 1; y <= 25; ++y) {
            for (int x = 1; x <= 80; ++x) {
                EXPECT_EQ(screen_cell(x, y), expected_cell(c, before, x, y)) << x << "," << y;
            }
        }
        const text_info info = console_info();
        EXPECT_EQ(info.winleft, c.window_after.left);
        EXPECT_EQ(info.wintop, c.window_after.top);
        EXPECT_EQ(info.winright, c.window_after.right);
        EXPECT_EQ(info.winbottom, c.window_after.bottom);
        // The cursor is counted within the new window, so 1,1 is that window's top left cell.
        EXPECT_EQ(info.curx, 1);
        EXPECT_EQ(info.cury, 1);
        EXPECT_EQ(info.attribute, box_attribute);
        EXPECT_EQ(_wscroll, 1);
    }
}

TEST_F(draw_box, boxes_the_console_refuses_or_too_small_for_a_frame_draw_nothing)
{
    // In order: one column wide, one row high, past each of the four screen edges, then left and
    // right swapped, and top and bottom swapped.
    const rectangle refused[] = {{10, 5, 10, 8}, {10, 5, 20, 5},  {0, 5, 10, 8},  {10, 0, 20, 8},
                                 {10, 5, 81, 8}, {10, 5, 20, 26}, {20, 5, 10, 8}, {10, 8, 20, 5}};
    for (const rectangle& r : refused) {
        SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                     std::to_string(r.right) + "," + std::to_string(r.bottom));
        reset_console();
        fill_screen_pattern();
        const std::string before = whole_screen();
        window(30, 10, 40, 12);
        // A cursor and colour set apart from the defaults show that a refused box leaves the whole
        // text state alone, not just the cells.
        gotoxy(3, 2);
        textcolor(LIGHTRED);
        // The result is 0 here as well, so a caller cannot tell from it whether a box was drawn.
        EXPECT_EQ(win_draw_box(static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                               static_cast<std::int16_t>(r.right),
                               static_cast<std::int16_t>(r.bottom), BLUE, WHITE, 2, 8),
                  0);
        EXPECT_EQ(whole_screen(), before);
        const text_info info = console_info();
        EXPECT_EQ(info.winleft, 30);
        EXPECT_EQ(info.wintop, 10);
        EXPECT_EQ(info.winright, 40);
        EXPECT_EQ(info.winbottom, 12);
        EXPECT_EQ(info.curx, 3);
        EXPECT_EQ(info.cury, 2);
        EXPECT_EQ(info.attribute, LIGHTRED);
    }
}

namespace {

// Runs as the process ends, to show what the failed box left on screen.
void report_box_top_row()
{
    (void)std::fprintf(stderr, "[%s] attribute %d\n", screen_text(10, 40, 5).c_str(),
                       screen_cell(10, 5).attribute);
}

}  // namespace

TEST(draw_box_DeathTest, without_memory_the_program_ends_with_a_message)
{
    // The statement runs in a child process, so its exit and the failing heap do not touch the
    // other tests. The report is registered first because win_draw_box does not return. Columns 10
    // to 40 are 31 cells: 15 of message and 16 spaces, in attribute 0x1F, which is 31.
    EXPECT_EXIT(
        {
            reset_console();
            (void)std::atexit(report_box_top_row);
            cell_heap_fail_take(0);
            win_draw_box(10, 5, 40, 15, BLUE, WHITE, 2, 8);
        },
        testing::ExitedWithCode(1), "\\[Error Mallocing                \\] attribute 31");
}
