/*
 * Checks the functions that write one row of text straight to the screen: with and without colour
 * codes in the text, and with or without printf formatting. Every test starts from a patterned
 * screen whose snapshot is kept in the fixture. A test compares the cells it expects to be
 * written, and most then use expect_unchanged_but to show that nothing else moved. Tests that loop
 * over cases put the snapshot back before each one, since that check needs an otherwise untouched
 * screen.
 */
#include <string>
#include <vector>

#include "failing_cell_heap.h"
#include "screen_fixture.h"
#include <textwin/window.h>

namespace {

class screen_row_writers : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        fill_screen_pattern();
        before = whole_screen();
    }
    // Lifts the memory failure that a test may have asked for, so that it does not carry over into
    // the next one.
    void TearDown() override { cell_heap_fail_take(-1); }

    // Every cell but the listed ones of one row is as it was.
    void expect_unchanged_but(int row, int first, int last)
    {
        // A row of 0 or a last column before the first excludes nothing, so the whole screen is
        // compared.
        for (int y = 1; y <= 25; ++y) {
            for (int x = 1; x <= 80; ++x) {
                if (y != row || x < first || x > last) {
                    EXPECT_EQ(screen_cell(x, y), saved_cell(before, x, y)) << x << "," << y;
                }
            }
        }
    }

    // The patterned screen from SetUp, used both for comparing and, through puttext, for
    // restoring.
    std::string before;
};

}  // namespace

TEST_F(screen_row_writers, markup_switches_the_foreground_and_takes_no_cell)
{
    // White on blue is 1 * 16 + 15 = 31; after the code only the foreground changes, to yellow,
    // giving 16 + 14 = 30.
    win_puts_at(10, 3, BLUE, WHITE, "a//Yb");
    EXPECT_EQ(screen_cell(10, 3), (cell{'a', 31}));
    EXPECT_EQ(screen_cell(11, 3), (cell{'b', 30}));
    expect_unchanged_but(3, 10, 11);
}

TEST_F(screen_row_writers, texts_by_writer)
{
    struct text_case {
        bool markup;
        std::string text;
        std::string shown;
        std::vector<unsigned char> attributes;
    };
    // Two slashes are a code only when a known letter follows, and case matters: "//Y" is one,
    // "//y" is plain text. In "///Yx" the first slash is shown and the next two start the code.
    // Newline, carriage return, bell and backspace take no cell with either writer.
    const std::vector<text_case> cases = {
        {false, "//Y", "//Y", {0x1F, 0x1F, 0x1F}},
        {true, "///Yx", "/x", {0x1F, 0x1E}},
        {true, "//y//N", "//y//N", std::vector<unsigned char>(6, 0x1F)},
        {true, "ab//", "ab//", std::vector<unsigned char>(4, 0x1F)},
        {true, "a\n\r\a\bb", "ab", {0x1F, 0x1F}},
        {false, "a\n\r\a\bb", "ab", {0x1F, 0x1F}},
        {true, "//Ra//kb", "ab", {0x1C, 0x10}},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE((c.markup ? "win_puts_at \"" : "win_puts_at_plain \"") + c.text);
        puttext(1, 1, 80, 25, before.data());
        (c.markup ? win_puts_at : win_puts_at_plain)(20, 8, BLUE, WHITE, c.text.c_str());
        // Counted from the shown text, not the given one: "///Yx" has five characters but fills
        // only columns 20 and 21.
        const int last = 20 + static_cast<int>(c.shown.size()) - 1;
        for (int x = 20; x <= last; ++x) {
            EXPECT_EQ(screen_cell(x, 8),
                      (cell{static_cast<unsigned char>(c.shown[x - 20]), c.attributes[x - 20]}))
                << "column " << x;
        }
        expect_unchanged_but(8, 20, last);
    }
    std::size_t events = 0;
    console_recorded_events(&events);
    EXPECT_EQ(events, 0u) << "a bell byte does not ring";
}

TEST_F(screen_row_writers, colours_of_minus_one_keep_the_cells_attributes)
{
    // The code in the text works even though the foreground argument is -1; it overrides the kept
    // colour from that point on.
    win_puts_at(5, 4, -1, -1, "abc//Yd");
    EXPECT_EQ(screen_text(5, 8, 4), "abcd");
    for (int x = 5; x <= 7; ++x) {
        EXPECT_EQ(screen_cell(x, 4).attribute, saved_cell(before, x, 4).attribute);
    }
    // A code sets the foreground, the background and blink bit stay.
    EXPECT_EQ(screen_cell(8, 4).attribute, (saved_cell(before, 8, 4).attribute & 0xF0) + 14);
}

TEST_F(screen_row_writers, rows_and_columns_at_the_screen_edges)
{
    struct place_case {
        int column, row;
        int written_row;  // 0: nothing written
        std::string shown;
    };
    // The edges are not treated alike. A row above the screen is moved to row 1, while a row below
    // it, or a column off either side, writes nothing. From column 76 there is room for 80 - 76 +
    // 1 = 5 letters.
    const std::vector<place_case> cases = {
        {76, 6, 6, "ABCDE"},  // cut at the last column, nothing wraps
        {80, 6, 6, "A"},         {3, 0, 1, "ABCDEFGH"}, {3, -7, 1, "ABCDEFGH"},
        {3, 25, 25, "ABCDEFGH"}, {3, 26, 0, ""},        {0, 6, 0, ""},
        {-40, 6, 0, ""},         {81, 6, 0, ""},        {200, 6, 0, ""},
    };
    for (const place_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        puttext(1, 1, 80, 25, before.data());
        win_puts_at_plain(static_cast<std::int16_t>(c.column), static_cast<std::int16_t>(c.row),
                          BLUE, WHITE, "ABCDEFGH");
        // When nothing is shown, last falls just before the column, and written_row is 0, so the
        // check below covers every cell.
        const int last = c.column + static_cast<int>(c.shown.size()) - 1;
        if (c.written_row != 0) {
            EXPECT_EQ(screen_text(c.column, last, c.written_row), c.shown);
        }
        expect_unchanged_but(c.written_row, c.column, last);
    }
}

TEST_F(screen_row_writers, colours_reach_the_screen_unmapped_on_monochrome)
{
    // The reset makes the snapshot useless here, so only the two written cells are compared: 16 +
    // 15 = 31 and 16 + 8 = 24.
    reset_console(MONO);
    win_puts_at(1, 1, BLUE, WHITE, "a//Kb");
    EXPECT_EQ(screen_cell(1, 1), (cell{'a', 31}));
    EXPECT_EQ(screen_cell(2, 1), (cell{'b', 24}));
}

TEST_F(screen_row_writers, leave_the_console_window_cursor_and_attribute_alone)
{
    // The window starts at 5,5, so text written at 1,1 shows that these writers count from the
    // screen's corner, not the window's.
    window(5, 5, 20, 10);
    gotoxy(3, 2);
    textcolor(LIGHTRED);
    const text_info start = console_info();
    win_puts_at(1, 1, BLUE, WHITE, "outside the window");
    win_printf_at_plain(30, 20, BLUE, WHITE, "%d", 7);
    const text_info end = console_info();
    EXPECT_EQ(screen_text(1, 18, 1), "outside the window");
    EXPECT_EQ(end.winleft, start.winleft);
    EXPECT_EQ(end.wintop, start.wintop);
    EXPECT_EQ(end.winright, start.winright);
    EXPECT_EQ(end.winbottom, start.winbottom);
    EXPECT_EQ(end.curx, start.curx);
    EXPECT_EQ(end.cury, start.cury);
    EXPECT_EQ(end.attribute, start.attribute);
}

TEST_F(screen_row_writers, without_memory_write_nothing)
{
    // Makes the first request for cell memory fail; the writer must then give up before it touches
    // the screen.
    cell_heap_fail_take(0);
    win_puts_at(10, 3, BLUE, WHITE, "abc");
    expect_unchanged_but(0, 0, 0);
}

TEST_F(screen_row_writers, formatted_forms_format_then_write)
{
    // Formatting comes first and codes are looked for in the result, so a code inside an argument
    // counts too. Text from outside that may hold two slashes needs the plain form.
    win_printf_at(1, 2, BLUE, WHITE, "%d//Y%s", 42, "x//k");
    EXPECT_EQ(screen_text(1, 3, 2), "42x");
    EXPECT_EQ(screen_cell(3, 2).attribute, 30);
    EXPECT_EQ(screen_cell(4, 2), saved_cell(before, 4, 2)) << "the inserted code takes no cell";

    win_printf_at_plain(1, 3, BLUE, WHITE, "%s", "//Y");
    EXPECT_EQ(screen_text(1, 3, 3), "//Y");

    // 30 carriage returns take no cell, so the cut at 99 bytes shows.
    const std::string long_text = std::string(30, '\r') + std::string(90, 'q');
    // The cut leaves 30 carriage returns and 69 letters, so column 70 keeps its old cell. With
    // letters alone the screen's 80 columns would cut the text first and hide the limit.
    win_printf_at_plain(1, 4, BLUE, WHITE, "%s", long_text.c_str());
    EXPECT_EQ(screen_text(1, 69, 4), std::string(69, 'q'));
    EXPECT_EQ(screen_cell(70, 4), saved_cell(before, 70, 4));
}
