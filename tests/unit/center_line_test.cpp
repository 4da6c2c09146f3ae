/*
 * Checks that both centring writers blank one row of the console window, put the text in its
 * middle and leave the cursor after it. Each test prepares the screen, colours and cursor, calls a
 * writer and compares cells and cursor with positions worked out by hand. Screen cells are
 * addressed from the screen's corner but the cursor from the window's, so the two differ once a
 * window is set. The last test makes the writer's allocation fail and expects no change.
 */
#include <string>
#include <vector>

#include "failing_cell_heap.h"
#include "screen_fixture.h"
#include <textwin/window.h>

namespace {

class center_line : public screen_test {
protected:
    // Runs after each test, so the failure arranged by the last one does not carry over into the
    // tests that follow.
    void TearDown() override { cell_heap_fail_take(-1); }
};

using center_writer = void (*)(const char*);

struct named_writer {
    const char* name;
    center_writer write;
};

const named_writer center_writers[] = {{"win_center_line", win_center_line},
                                       {"win_center_line_far", win_center_line_far}};

// Blue, 1, in the background bits and yellow, 14, in the foreground bits: 1 * 16 + 14 = 0x1E.
constexpr unsigned char line_attribute = 0x1E;

}  // namespace

TEST_F(center_line, clears_the_line_and_centres_the_counted_characters)
{
    struct line_case {
        std::string text;
        int cleared_row;   // the screen row blanked, and where the text lands
        int first_column;  // where the shown characters start
        std::string shown;
        int cursor_x, cursor_y;
    };
    const std::string hundred(100, 'x');
    // Four characters leave 76 of 80 columns free, 38 on each side, so the text starts in column
    // 39. Three leave 77, and the odd column falls to the right, so the start is 39 again. Empty
    // text leaves the cursor at 40.
    const std::vector<line_case> cases = {
        {"ABCD", 5, 39, "ABCD", 43, 5},
        {"ABC", 5, 39, "ABC", 42, 5},
        {"\nABCD", 6, 39, "ABCD", 43, 6},
        {"", 5, 40, "", 40, 5},
        // The 80th character takes the cursor to the next line.
        {hundred, 5, 1, std::string(80, 'x'), 1, 6},
        // Bell takes no room; backspace is counted although it steps back.
        {"A\aB", 5, 40, "AB", 42, 5},
        {"AB\b", 5, 39, "AB", 40, 5},
        // Written as it stands, never read as a format.
        {"5%s%", 5, 39, "5%s%", 43, 5},
    };
    for (const named_writer& writer : center_writers) {
        for (const line_case& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + " \"" + c.text + "\"");
            reset_console();
            // With a pattern in every cell, a stray write or blank outside the cleared row shows
            // up in the comparison below.
            fill_screen_pattern();
            const std::string before = whole_screen();
            textbackground(BLUE);
            textcolor(YELLOW);
            gotoxy(12, 5);

            writer.write(c.text.c_str());

            // For the empty text this is 39, one before first_column, so no column counts as text
            // and the whole row must be blank.
            const int last_column = c.first_column + static_cast<int>(c.shown.size()) - 1;
            for (int x = 1; x <= 80; ++x) {
                const bool in_text = x >= c.first_column && x <= last_column;
                const cell expected{
                    static_cast<unsigned char>(in_text ? c.shown[x - c.first_column] : ' '),
                    line_attribute};
                EXPECT_EQ(screen_cell(x, c.cleared_row), expected) << "column " << x;
            }
            std::string after = whole_screen();
            // A cell is two bytes, character and attribute, so a row takes 160 and row 5 starts at
            // byte 640. Putting the old row back into the new screen leaves only changes made
            // elsewhere.
            const std::size_t row_start = static_cast<std::size_t>(c.cleared_row - 1) * 160;
            after.replace(row_start, 160, before, row_start, 160);
            EXPECT_EQ(after, before) << "only the cleared line changes";
            const text_info info = console_info();
            EXPECT_EQ(info.curx, c.cursor_x);
            EXPECT_EQ(info.cury, c.cursor_y);
        }
    }
}

TEST_F(center_line, works_within_the_console_window)
{
    fill_screen_pattern();
    const std::string before = whole_screen();
    window(11, 3, 40, 10);
    textbackground(BLUE);
    textcolor(YELLOW);
    gotoxy(7, 2);

    win_center_line("eightchr");

    // A width of 30 leaves 11 columns free before eight characters.
    EXPECT_EQ(screen_text(11, 40, 4), "           eightchr           ");
    EXPECT_EQ(screen_cell(11, 4).attribute, line_attribute);
    EXPECT_EQ(screen_cell(10, 4), saved_cell(before, 10, 4));
    EXPECT_EQ(screen_cell(41, 4), saved_cell(before, 41, 4));
    // Eleven blanks and eight characters bring the cursor to window column 20; window row 2 is
    // screen row 4.
    EXPECT_EQ(console_info().curx, 20);
    EXPECT_EQ(console_info().cury, 2);
}

TEST_F(center_line, leading_line_feed_on_the_last_row_scrolls_the_window)
{
    for (const named_writer& writer : center_writers) {
        SCOPED_TRACE(writer.name);
        reset_console();
        window(11, 3, 40, 10);
        _wscroll = 0;  // lets the fill reach the last row without scrolling
        for (int y = 1; y <= 8; ++y) {
            gotoxy(1, y);
            // Row y gets the letter y places after 'a', so row 7 holds 'h' and row 8 'i'. After
            // one scroll they stand in window rows 6 and 7, which are screen rows 8 and 9.
            cputs(std::string(30, static_cast<char>('a' + y)).c_str());
        }
        _wscroll = 1;
        textbackground(BLUE);
        textcolor(YELLOW);
        gotoxy(5, 8);

        writer.write("\nABCD");

        // The line below lies outside the window, so the cursor's own line
        // was cleared from the cursor's column; the scroll then moved it up.
        EXPECT_EQ(screen_text(11, 40, 8), std::string(30, 'h'));
        EXPECT_EQ(screen_text(11, 40, 9), "iiii" + std::string(26, ' '));
        EXPECT_EQ(screen_text(11, 40, 10), std::string(13, ' ') + "ABCD" + std::string(13, ' '));
        EXPECT_EQ(screen_cell(24, 10).attribute, line_attribute);
        EXPECT_EQ(console_info().curx, 18);
        EXPECT_EQ(console_info().cury, 8);
    }
}

TEST_F(center_line, without_memory_for_its_copy_writes_nothing)
{
    for (const named_writer& writer : center_writers) {
        SCOPED_TRACE(writer.name);
        fill_screen_pattern();
        gotoxy(12, 5);
        const std::string before = whole_screen();
        cell_heap_fail_take(0);
        writer.write("ABCD");
        // A writer that blanked the row or moved the cursor before it took its copy would fail
        // here.
        EXPECT_EQ(whole_screen(), before);
        EXPECT_EQ(console_info().curx, 12);
        EXPECT_EQ(console_info().cury, 5);
    }
}
