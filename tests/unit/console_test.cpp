/*
 * Checks the text console through its conio calls: windows, cursor, colours, output, scrolling,
 * text modes and recorded events. Each test makes some calls and then reads back cells,
 * console_info or the event list. screen_cell, gettext and puttext count from the screen's corner,
 * but gotoxy and the reported cursor count from the window's, so expected positions differ by the
 * window's origin. The console's state is global, so tests with several cases bring it back to a
 * known state between them. The start state is read in a process of its own.
 */
#include <string>

#include "fresh_process.h"
#include "screen_fixture.h"

namespace {
using console_test = screen_test;
}  // namespace

// What the console is before any operation, so the check runs in a fresh
// process.
TEST(console_start_state, is_mode_three_blank_in_light_grey)
{
    expect_in_fresh_process([] {
        const text_info info = console_info();
        EXPECT_EQ(info.currmode, 3);
        EXPECT_EQ(info.screenwidth, 80);
        EXPECT_EQ(info.screenheight, 25);
        EXPECT_EQ(info.attribute, 7);
        EXPECT_EQ(info.normattr, 7);
        EXPECT_EQ(info.winleft, 1);
        EXPECT_EQ(info.wintop, 1);
        EXPECT_EQ(info.winright, 80);
        EXPECT_EQ(info.winbottom, 25);
        EXPECT_EQ(info.curx, 1);
        EXPECT_EQ(info.cury, 1);
        EXPECT_EQ(_wscroll, 1);
        std::string blank_screen;
        // One cell is a character byte and an attribute byte, here a space in attribute 7.
        for (int i = 0; i < 80 * 25; ++i) {
            blank_screen += " \x07";
        }
        EXPECT_EQ(whole_screen(), blank_screen);
    });
}

TEST_F(console_test, window_accepts_only_rectangles_on_the_screen)
{
    struct rectangle {
        int left, top, right, bottom;
        bool accepted;
    };
    const rectangle cases[] = {
        {10, 5, 20, 8, true},   {1, 1, 80, 25, true},  {5, 5, 5, 5, true},
        {0, 5, 20, 8, false},   {10, 0, 20, 8, false}, {10, 5, 81, 8, false},
        {10, 5, 20, 26, false}, {20, 5, 10, 8, false}, {10, 8, 20, 5, false},
    };
    for (const rectangle& r : cases) {
        reset_console();
        // A known window first, so that a refused call can be seen to leave it as it was.
        window(30, 10, 40, 12);
        window(r.left, r.top, r.right, r.bottom);
        const text_info info = console_info();
        const bool took = info.winleft == r.left && info.wintop == r.top &&
                          info.winright == r.right && info.winbottom == r.bottom;
        EXPECT_EQ(took, r.accepted) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        if (!r.accepted) {
            EXPECT_EQ(info.winleft, 30);
            EXPECT_EQ(info.winbottom, 12);
        }
        // Holds in both cases: an accepted window homes the cursor, and a refused one leaves it
        // where the first call put it.
        EXPECT_EQ(info.curx, 1);
        EXPECT_EQ(info.cury, 1);
    }
}

TEST_F(console_test, rectangle_transfers_refuse_what_lies_off_the_screen)
{
    struct rectangle {
        int left, top, right, bottom;
    };
    // Each rectangle breaks one rule: column 0, row 0, column 81, row 26, right before left,
    // bottom before top.
    const rectangle refused[] = {{0, 1, 2, 1},   {1, 0, 2, 1}, {79, 1, 81, 1},
                                 {1, 25, 2, 26}, {3, 1, 2, 1}, {1, 3, 1, 2}};
    for (const rectangle& r : refused) {
        std::string buffer(64, 'x');
        EXPECT_EQ(gettext(r.left, r.top, r.right, r.bottom, buffer.data()), 0);
        // A refused read must not touch the buffer, not even for the part that lies on the screen.
        EXPECT_EQ(buffer, std::string(64, 'x'));
        EXPECT_EQ(puttext(r.left, r.top, r.right, r.bottom, buffer.data()), 0);
    }
    EXPECT_EQ(screen_cell(1, 1), (cell{' ', 7}));
    EXPECT_EQ(screen_cell(80, 25), (cell{' ', 7}));

    // The pieces are split because a hex escape takes in every hex digit that follows: "\x01b"
    // would be one escape.
    const std::string cells = "a\x01"
                              "b\x02"
                              "c\x03"
                              "d\x04";
    // The last square of the screen, two by two cells, filled row by row; at two bytes a cell it
    // takes the eight bytes read back below.
    ASSERT_EQ(puttext(79, 24, 80, 25, cells.data()), 1);
    EXPECT_EQ(screen_cell(79, 24), (cell{'a', 1}));
    EXPECT_EQ(screen_cell(80, 24), (cell{'b', 2}));
    EXPECT_EQ(screen_cell(79, 25), (cell{'c', 3}));
    EXPECT_EQ(screen_cell(80, 25), (cell{'d', 4}));
    std::string back(8, '\0');
    ASSERT_EQ(gettext(79, 24, 80, 25, back.data()), 1);
    EXPECT_EQ(back, cells);
}

TEST_F(console_test, gotoxy_is_relative_to_the_window_and_ignored_outside_it)
{
    window(11, 6, 20, 10);
    gotoxy(3, 2);
    EXPECT_EQ(console_info().curx, 3);
    EXPECT_EQ(console_info().cury, 2);
    // The window is 10 columns wide and 5 rows high, so 0, column 11 and row 6 each lie one step
    // outside it.
    for (const auto& [x, y] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 6}}) {
        gotoxy(x, y);
        EXPECT_EQ(console_info().curx, 3);
        EXPECT_EQ(console_info().cury, 2);
    }
    gotoxy(10, 4);
    cputs("Z");
    // Window column 10 is screen column 11 + 9 = 20, and row 4 is 6 + 3 = 9.
    EXPECT_EQ(screen_cell(20, 9).character, 'Z');
}

TEST_F(console_test, clearing_uses_the_current_attribute_inside_the_window_only)
{
    fill_screen_pattern();
    const cell outside = screen_cell(10, 5);
    window(11, 6, 20, 8);
    textbackground(BLUE);
    textcolor(YELLOW);
    gotoxy(4, 2);
    clreol();
    // Window column 4 is screen column 14, so column 13 lies left of the cursor and keeps its
    // pattern letter: cell 6 * 80 + 12 = 492, and 492 % 26 = 24, a 'Y'.
    EXPECT_EQ(screen_cell(13, 7).character, 'A' + (6 * 80 + 12) % 26);
    for (int x = 14; x <= 20; ++x) {
        EXPECT_EQ(screen_cell(x, 7), (cell{' ', 0x1E}));
    }
    EXPECT_NE(screen_cell(21, 7).character, ' ');
    EXPECT_EQ(console_info().curx, 4);

    // Unlike clreol, which left the cursor in column 4, clrscr also moves it to the window's
    // corner.
    clrscr();
    for (int y = 6; y <= 8; ++y) {
        for (int x = 11; x <= 20; ++x) {
            EXPECT_EQ(screen_cell(x, y), (cell{' ', 0x1E}));
        }
    }
    EXPECT_EQ(screen_cell(10, 5), outside);
    EXPECT_NE(screen_cell(21, 8).character, ' ');
    EXPECT_EQ(console_info().curx, 1);
    EXPECT_EQ(console_info().cury, 1);
}

TEST_F(console_test, colours_set_their_own_bits)
{
    textbackground(BLUE);
    textcolor(YELLOW + BLINK);
    // Blink 0x80, blue 1 * 16 and yellow 14 make 0x9E.
    EXPECT_EQ(console_info().attribute, 0x9E);
    textbackground(9);  // only mod 8 counts
    EXPECT_EQ(console_info().attribute, 0x9E);
    textbackground(RED);
    // Only the three background bits change, to 4 * 16; blink and yellow stay.
    EXPECT_EQ(console_info().attribute, 0xCE);
    textcolor(WHITE);
    // The blink bit belongs to textcolor, so a colour given without BLINK clears it.
    EXPECT_EQ(console_info().attribute, 0x4F);
}

TEST_F(console_test, control_bytes_move_the_cursor_without_writing)
{
    window(11, 6, 20, 10);
    gotoxy(5, 2);
    // From column 5, "ab" is written and two backspaces return to 5, where X replaces the 'a' and
    // the 'b' stays. Y then lands in column 1 of row 3, and the bell leaves the cursor in column
    // 2.
    cputs("ab\b\bX\r\nY\x07");
    EXPECT_EQ(screen_text(11, 20, 7), "    Xb    ");
    EXPECT_EQ(screen_text(11, 20, 8), "Y         ");
    EXPECT_EQ(console_info().curx, 2);
    EXPECT_EQ(console_info().cury, 3);
    std::size_t bells = 0;
    const console_event* bell = console_recorded_events(&bells);
    // The bell is the only event, so the text and cursor moves before it record nothing; the check
    // also guards the access below.
    ASSERT_EQ(bells, 1u);
    EXPECT_EQ(bell[0].kind, EVENT_BELL);

    gotoxy(1, 1);
    cputs("\b\n");  // backspace stops at the left edge; line feed keeps the column
    EXPECT_EQ(console_info().curx, 1);
    EXPECT_EQ(console_info().cury, 2);
    // A tab is no cursor move here: it is stored in the cell like a letter.
    cputs("\t");
    EXPECT_EQ(screen_cell(11, 7).character, '\t');
}

TEST_F(console_test, output_past_the_right_edge_follows_wscroll)
{
    window(11, 6, 14, 8);
    cputs("abcdef");
    EXPECT_EQ(screen_text(11, 14, 6), "abcd");
    EXPECT_EQ(screen_text(11, 14, 7), "ef  ");
    EXPECT_EQ(screen_cell(15, 6).character, ' ');

    reset_console();
    window(11, 6, 14, 8);
    _wscroll = 0;
    cputs("abcdef");
    // Without scrolling the text returns to the start of the same row, so 'e' and 'f' replace 'a'
    // and 'b' and the cursor stops in column 3.
    EXPECT_EQ(screen_text(11, 14, 6), "efcd");
    EXPECT_EQ(screen_text(11, 14, 7), "    ");
    EXPECT_EQ(console_info().curx, 3);
    EXPECT_EQ(console_info().cury, 1);
}

TEST_F(console_test, the_window_scrolls_up_with_a_blank_row_in_the_current_attribute)
{
    fill_screen_pattern();
    const cell above = screen_cell(12, 5);
    const cell beside = screen_cell(15, 8);
    window(11, 6, 14, 8);
    textbackground(GREEN);
    textcolor(WHITE);
    clrscr();
    // Thirteen characters in a window of three rows by four: twelve fill it, and the last needs a
    // fourth row, so the "1111" row scrolls away.
    cputs("1111222233334");
    EXPECT_EQ(screen_text(11, 14, 6), "2222");
    EXPECT_EQ(screen_text(11, 14, 7), "3333");
    EXPECT_EQ(screen_text(11, 14, 8), "4   ");
    // The row that scrolls in takes green and white, 2 * 16 + 15 = 0x2F, while the cells outside
    // the window keep their pattern.
    EXPECT_EQ(screen_cell(12, 8), (cell{' ', 0x2F}));
    EXPECT_EQ(screen_cell(12, 5), above);
    EXPECT_EQ(screen_cell(15, 8), beside);
    EXPECT_EQ(console_info().cury, 3);

    // The bottom-right cell with scrolling off wraps to the same row.
    reset_console();
    window(11, 6, 14, 8);
    _wscroll = 0;
    gotoxy(4, 3);
    cputs("Q");
    EXPECT_EQ(screen_text(11, 14, 6), "    ");
    EXPECT_EQ(screen_cell(14, 8).character, 'Q');
    EXPECT_EQ(console_info().curx, 1);
    EXPECT_EQ(console_info().cury, 3);

    // A line feed on the bottom row scrolls, whatever _wscroll says.
    cputs("\n");
    // The Q moves from screen row 8 to row 7 although _wscroll is still 0.
    EXPECT_EQ(screen_cell(14, 7).character, 'Q');
    EXPECT_EQ(console_info().cury, 3);
}

TEST_F(console_test, cprintf_formats_texts_of_any_length)
{
    const std::string long_text(1000, 'x');
    EXPECT_EQ(cprintf("%s%d", long_text.c_str(), 7), 1001);
    // The 1000 letters fill twelve rows of 80, which is 960, and 40 columns of row 13; the number
    // follows in column 41.
    EXPECT_EQ(screen_text(1, 80, 13), std::string(40, 'x') + "7" + std::string(39, ' '));
    // cputs returns the last character written, or 0 for an empty text.
    EXPECT_EQ(cputs("ok"), 'k');
    EXPECT_EQ(cputs(""), 0);
}

TEST_F(console_test, textmode_sets_the_screen_size_and_resets)
{
    struct mode_case {
        int mode, width, height;
    };
    const mode_case cases[] = {{0, 40, 25}, {1, 40, 25}, {2, 80, 25},
                               {3, 80, 25}, {7, 80, 25}, {64, 80, 50}};
    for (const mode_case& m : cases) {
        // Each round starts with a small window, red text and an 'x' at 2,2, so that the checks
        // after textmode show the window, colour and cells being reset.
        textmode(C80);
        window(2, 2, 10, 10);
        textcolor(RED);
        cputs("x");
        textmode(m.mode);
        const text_info info = console_info();
        EXPECT_EQ(info.currmode, m.mode);
        EXPECT_EQ(info.screenwidth, m.width);
        EXPECT_EQ(info.screenheight, m.height);
        EXPECT_EQ(info.winright, m.width);
        EXPECT_EQ(info.winbottom, m.height);
        EXPECT_EQ(info.winleft, 1);
        EXPECT_EQ(info.attribute, 7);
        EXPECT_EQ(screen_cell(2, 2), (cell{' ', 7}));
        EXPECT_EQ(screen_cell(m.width, m.height), (cell{' ', 7}));
        // One column past the new width is refused with 0, so no buffer is needed.
        EXPECT_EQ(gettext(1, 1, m.width + 1, 1, nullptr), 0);
    }
    // Neither value is accepted as a mode, so the console stays in 64, the last one in the table.
    textmode(5);
    textmode(-2);  // -1 is LASTMODE
    EXPECT_EQ(console_info().currmode, 64);
}

TEST_F(console_test, speaker_and_timer_are_recorded)
{
    sound(800);
    delay(50);
    nosound();
    std::size_t count = 0;
    const console_event* events = console_recorded_events(&count);
    // Three calls leave three events in the order they were made; a wrong count stops the test
    // before they are indexed.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(events[0].kind, EVENT_SOUND);
    EXPECT_EQ(events[0].value, 800u);
    EXPECT_EQ(events[1].kind, EVENT_DELAY);
    EXPECT_EQ(events[1].value, 50u);
    EXPECT_EQ(events[2].kind, EVENT_NOSOUND);
}
