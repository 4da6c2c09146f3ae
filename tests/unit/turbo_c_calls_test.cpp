// The Turbo C console calls beside the first ones: attributes, the cursor's
// place, single bytes, rows inserted and deleted, rectangles moved, the
// cursor shapes and the previous text mode.
#include <string>

#include "console/console_state.h"
#include "console/render/screen_view.h"
#include "screen_fixture.h"

using namespace textwin;

namespace {

using turbo_c_calls = screen_test;

// The screen as it should be after copying a rectangle of `before` to a new
// top left, cell by cell from the copy taken before anything moved.
std::string moved(const std::string& before, int left, int top, int right, int bottom, int to_left,
                  int to_top)
{
    std::string after = before;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const auto from = (static_cast<std::size_t>(y - 1) * 80 + (x - 1)) * 2;
            const auto to =
                (static_cast<std::size_t>(to_top + y - top - 1) * 80 + (to_left + x - left - 1)) *
                2;
            after[to] = before[from];
            after[to + 1] = before[from + 1];
        }
    }
    return after;
}

}  // namespace

TEST_F(turbo_c_calls, attribute_calls_set_the_bits_turbo_c_names)
{
    struct step {
        void (*call)();
        int start;
        int expected;
    };
    const step steps[] = {
        {highvideo, 0x17, 0x1F}, {highvideo, 0x9F, 0x9F}, {lowvideo, 0x1F, 0x17},
        {lowvideo, 0xC7, 0xC7},  {normvideo, 0x9E, 0x07},
    };
    for (const step& s : steps) {
        textattr(s.start);
        EXPECT_EQ(console_info().attribute, s.start);
        s.call();
        EXPECT_EQ(console_info().attribute, s.expected) << std::hex << s.start;
    }
    textattr(BLINK | (RED << 4) | YELLOW);
    cputs("A");
    EXPECT_EQ(screen_cell(1, 1), (cell{'A', 0xCE}));
}

TEST_F(turbo_c_calls, wherex_and_wherey_count_from_the_text_window)
{
    window(10, 5, 30, 15);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
    gotoxy(4, 3);
    cputs("ab");
    EXPECT_EQ(wherex(), 6);
    EXPECT_EQ(wherey(), 3);
    EXPECT_EQ(wherex(), console_info().curx);
    EXPECT_EQ(wherey(), console_info().cury);
}

TEST_F(turbo_c_calls, putch_writes_one_byte_and_a_line_feed_only_goes_down)
{
    window(5, 5, 9, 7);
    textattr(0x1E);
    EXPECT_EQ(putch('x'), 'x');
    EXPECT_EQ(putch('\n'), '\n');
    EXPECT_EQ(putch('y'), 'y');
    EXPECT_EQ(putch(0x1B2), 0xB2) << "the byte of the character, as Turbo C took it";
    EXPECT_EQ(screen_cell(5, 5), (cell{'x', 0x1E}));
    EXPECT_EQ(screen_cell(6, 6), (cell{'y', 0x1E})) << "no carriage return with the line feed";
    EXPECT_EQ(screen_cell(7, 6), (cell{0xB2, 0x1E}));
    // directvideo changes nothing: the console draws one way.
    directvideo = 0;
    putch('z');
    directvideo = 1;
    EXPECT_EQ(screen_cell(8, 6), (cell{'z', 0x1E}));
}

TEST_F(turbo_c_calls, insline_and_delline_move_only_the_window_rows_below_the_cursor)
{
    fill_screen_pattern();
    const std::string before = whole_screen();
    window(5, 3, 20, 8);
    gotoxy(3, 2);  // screen row 4
    textattr(0x4F);
    insline();
    EXPECT_EQ(wherex(), 3);
    EXPECT_EQ(wherey(), 2);
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) {
            cell expected = saved_cell(before, x, y);
            if (x >= 5 && x <= 20 && y == 4) {
                expected = {' ', 0x4F};
            } else if (x >= 5 && x <= 20 && y > 4 && y <= 8) {
                expected = saved_cell(before, x, y - 1);
            }
            ASSERT_EQ(screen_cell(x, y), expected) << "insline: " << x << "," << y;
        }
    }
    delline();
    delline();
    EXPECT_EQ(wherey(), 2);
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) {
            cell expected = saved_cell(before, x, y);
            if (x >= 5 && x <= 20 && y >= 4 && y <= 6) {
                expected = saved_cell(before, x, y + 1);
            } else if (x >= 5 && x <= 20 && y >= 7 && y <= 8) {
                expected = {' ', 0x4F};
            }
            ASSERT_EQ(screen_cell(x, y), expected) << "delline: " << x << "," << y;
        }
    }
}

TEST_F(turbo_c_calls, movetext_copies_as_through_a_buffer_or_not_at_all)
{
    struct move {
        int left, top, right, bottom, to_left, to_top;
        int result;
    };
    const move moves[] = {
        {10, 5, 30, 12, 14, 8, 1},  // overlapping, down and right
        {10, 5, 30, 12, 6, 2, 1},   // overlapping, up and left
        {10, 5, 30, 12, 12, 5, 1},  // within the same rows
        {1, 1, 80, 25, 1, 1, 1},    // the whole screen onto itself
        {70, 20, 80, 25, 1, 1, 1},  // a corner to the other
        {10, 5, 30, 12, 60, 5, 1},  // the destination up to the right edge
        {10, 5, 30, 12, 61, 5, 0},  // and past it
        {10, 5, 30, 12, 5, 19, 0},  // past the bottom
        {0, 5, 30, 12, 5, 5, 0},    // the source does not lie on the screen
        {10, 5, 30, 12, 0, 5, 0},   // nor the destination
        {30, 5, 10, 12, 5, 5, 0},   // a source turned round
        {10, 5, 30, 12, 2147483647, 5, 0},
    };
    for (const move& m : moves) {
        reset_console();
        fill_screen_pattern();
        const std::string before = whole_screen();
        EXPECT_EQ(movetext(m.left, m.top, m.right, m.bottom, m.to_left, m.to_top), m.result)
            << m.left << "," << m.top << " to " << m.to_left << "," << m.to_top;
        const std::string expected =
            m.result == 1 ? moved(before, m.left, m.top, m.right, m.bottom, m.to_left, m.to_top)
                          : before;
        EXPECT_TRUE(whole_screen() == expected)
            << m.left << "," << m.top << " to " << m.to_left << "," << m.to_top;
    }
}

TEST_F(turbo_c_calls, cursor_shapes_and_a_mode_set_shows_the_cursor_again)
{
    const auto cursor_shown = [] { return view_of(console()).cursor_visible; };
    _setcursortype(_NOCURSOR);
    EXPECT_FALSE(cursor_shown());
    _setcursortype(_SOLIDCURSOR);
    EXPECT_TRUE(cursor_shown());
    _setcursortype(_NOCURSOR);
    textmode(C80);
    EXPECT_TRUE(cursor_shown()) << "a program that hid the cursor and set a mode shows it";
}

TEST_F(turbo_c_calls, lastmode_goes_back_to_the_mode_before_the_last_switch)
{
    textmode(C40);
    textmode(C4350);
    textmode(LASTMODE);
    EXPECT_EQ(console_info().currmode, C40);
    EXPECT_EQ(console_info().screenwidth, 40);
    textmode(LASTMODE);
    EXPECT_EQ(console_info().currmode, C4350);
    EXPECT_EQ(console_info().screenheight, 50);
    textmode(99);  // no mode: ignored, and LASTMODE still the one before
    textmode(LASTMODE);
    EXPECT_EQ(console_info().currmode, C40);
}
