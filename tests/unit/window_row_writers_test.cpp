/*
 * Exercises the calls that write one row of text into a window: win_puts, win_printf, their plain
 * forms and win_puts_shade. The fixture's make creates a window with dots inside, a test writes a
 * row, and the image is read back, so cells left alone still show as dots. Row and column
 * arguments are relative to the window, with row 0 on the top frame and column 0 just inside the
 * left frame, while image_at and image_text take screen coordinates. Tests with a shown window
 * also check which cells reach the screen.
 */
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "window_reading.h"
#include "winlib/window_geometry.h"
#include <textwin/window.h>

using namespace textwin;

namespace {

using writer = void (*)(text_window*, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                        const char*);

// The formatted calls take variable arguments and so do not fit the writer type; this wrapper
// gives them the same signature as win_puts. The text goes through "%s", so a percent sign in it
// is not read as a format.
void printf_writer(text_window* w, std::int16_t a, std::int16_t r, std::int16_t b, std::int16_t f,
                   const char* text)
{
    win_printf(w, a, r, b, f, "%s", text);
}

void printf_plain_writer(text_window* w, std::int16_t a, std::int16_t r, std::int16_t b,
                         std::int16_t f, const char* text)
{
    win_printf_plain(w, a, r, b, f, "%s", text);
}

// Used where all five writers must behave alike: rows outside the window and a record without an
// image.
const writer all_writers[] = {win_puts, printf_writer, win_puts_plain, printf_plain_writer,
                              win_puts_shade};

// Both end columns are included. Attributes are dropped, so colour checks need image_at.
std::string image_text(const text_window& w, int left, int right, int y)
{
    std::string text;
    for (int x = left; x <= right; ++x) {
        text += static_cast<char>(image_at(w, x, y).character);
    }
    return text;
}

class row_writers : public screen_test {
protected:
    // Runs after each test, also when an ASSERT ended it early. Several tests have destroyed the
    // window themselves by then, so win_destroy has to accept a record it has already emptied.
    void TearDown() override { win_destroy(&window); }
    // A window with text columns `left` + 1 to `right` - 1, interior filled with dots so that
    // every cell a writer leaves alone shows.
    void make(int left, int right, std::int16_t shadow = SHADOW_NONE, int top = 5, int bottom = 10)
    {
        // A failed creation returns from here, before win_fill_dots would write into an image that
        // does not exist.
        ASSERT_EQ(win_create(&window, static_cast<std::int16_t>(left),
                             static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
                             static_cast<std::int16_t>(bottom), BLUE, WHITE, BORDER_SINGLE, shadow),
                  0);
        win_fill_dots();
    }
    // Writes the character byte of the interior cells and leaves their attributes. A shadow widens
    // the rectangle by two columns and one row, which the limits take off again: for make(10, 41)
    // the last column is 41 - 1 = 40 without a shadow and 43 - 3 = 40 with one.
    void win_fill_dots()
    {
        const int last = window.right - (window.shadow != 0 ? 3 : 1);
        for (int y = window.top + 1; y < window.bottom - (window.shadow != 0 ? 1 : 0); ++y) {
            for (int x = window.left + 1; x <= last; ++x) {
                image_cell(window, x, y)[0] = '.';
            }
        }
    }
    text_window window{};
};

}  // namespace

TEST_F(row_writers, alignment_places_the_text)
{
    struct placement {
        int right;  // left is 10: text width 30 for right 41, 31 for right 42
        std::int16_t alignment;
        std::string text;
        int first, last;  // screen columns the text covers
    };
    // A centred text starts at column 11 + (width - 1) / 2 - (length - 1) / 2 in whole numbers: 11
    // + 14 - 3 = 22 for eight letters in width 30, and 11 + 15 - 3 = 23 in width 31. A plain
    // number is an offset from column 11, so 5 starts at 16; -3 lands at 11 like 0, and 29 leaves
    // room for one letter.
    const std::vector<placement> cases = {
        {41, WIN_CENTER, "12345678", 22, 29}, {41, WIN_RIGHT, "12345678", 33, 40},
        {41, WIN_LEFT, "12345678", 11, 18},   {41, WIN_PAD, "12345678", 11, 18},
        {41, 5, "12345678", 16, 23},          {41, WIN_CENTER, "1234567", 22, 28},
        {42, WIN_CENTER, "12345678", 23, 30}, {42, WIN_CENTER, "1234567", 23, 29},
        {41, 1, "12345678", 12, 19},          {41, -3, "12345678", 11, 18},
        {41, 0, "12345678", 11, 18},          {41, 29, "12345678", 40, 40},
    };
    for (const placement& p : cases) {
        reset_console();
        make(10, p.right);
        win_puts(&window, p.alignment, 2, -1, -1, p.text.c_str());
        const int last_text_column = p.right - 1;
        // Index 0 stands for column 11, so the string has 40 - 10 = 30 places for right 41, and a
        // text starting at column 22 goes in at index 11.
        std::string expected(static_cast<std::size_t>(last_text_column - 10), '.');
        const std::string shown_text =
            p.text.substr(0, static_cast<std::size_t>(p.last - p.first) + 1);
        expected.replace(static_cast<std::size_t>(p.first - 11), shown_text.size(), shown_text);
        if (p.alignment == WIN_PAD) {
            // Padding blanks everything after the text: a text ending at column 18 leaves index 8,
            // column 19, as the first blank.
            for (std::size_t i = static_cast<std::size_t>(p.last - 10); i < expected.size(); ++i) {
                expected[i] = ' ';
            }
        }
        EXPECT_EQ(image_text(window, 11, last_text_column, 7), expected)
            << "right " << p.right << " alignment " << p.alignment << " text " << p.text;
        // The frame cells on both sides must still be the single vertical line, so neither the
        // text nor the padding may spill over.
        EXPECT_EQ(image_at(window, 10, 7).character, 179);
        EXPECT_EQ(image_at(window, p.right, 7).character, 179);
        win_destroy(&window);
    }
}

TEST_F(row_writers, a_text_is_cut_at_the_last_text_column)
{
    make(10, 41);
    const std::string exact(30, 'x');
    for (const std::int16_t alignment : {WIN_PAD, WIN_LEFT, WIN_CENTER, WIN_RIGHT}) {
        // The text is 31 bytes for 30 columns. If it were not cut, the Y would replace the right
        // frame at column 41.
        win_puts(&window, alignment, 1, -1, -1, (exact + "Y").c_str());
        EXPECT_EQ(image_text(window, 10, 41, 6), "\xB3" + exact + "\xB3") << alignment;
    }
    // A column from the text width up to the rectangle's right edge writes nothing.
    win_fill_dots();
    // Offset 30 would start at 11 + 30 = 41, which is the frame column.
    win_puts(&window, 30, 2, -1, -1, "zz");
    win_puts(&window, 40, 2, -1, -1, "zz");
    EXPECT_EQ(image_text(window, 11, 40, 7), std::string(30, '.'));
}

TEST_F(row_writers, markup_and_control_bytes_take_no_cell)
{
    struct markup_case {
        std::string text;
        std::string shown;  // as it lands on a centred row of width 30
    };
    // A code is two slashes and a letter that names a colour; upper and lower case count as
    // different letters. In "///Yab" the first slash opens no code and is printed, then "//Y" is
    // taken as one, which leaves "/ab".
    const std::vector<markup_case> cases = {
        {"//Yabcd", "abcd"},      {"ab//Ycd", "abcd"}, {"\n\r\a\babcd", "abcd"},
        {"a\nb\rc\ad\b", "abcd"}, {"//y", "//y"},      {"//N", "//N"},
        {"///Yab", "/ab"},        {"ab//", "ab//"},    {"\n//Gab\r", "ab"},
    };
    for (const markup_case& c : cases) {
        make(10, 41);
        win_puts(&window, WIN_CENTER, 1, -1, -1, c.text.c_str());
        // Centring counts visible characters only. "//Yabcd" shows four, so the lead is 14 - 3 / 2
        // = 13; counting the markup as well would give 14 - 6 / 2 = 11.
        const int lead = 14 - (static_cast<int>(c.shown.size()) - 1) / 2;
        std::string expected(30, '.');
        expected.replace(static_cast<std::size_t>(lead), c.shown.size(), c.shown);
        EXPECT_EQ(image_text(window, 11, 40, 6), expected) << c.text;
        win_destroy(&window);
        reset_console();
    }
}

TEST_F(row_writers, codes_colour_what_follows_within_one_call)
{
    make(10, 41);
    win_puts(&window, WIN_LEFT, 1, BLUE, WHITE, "a//Yb///Rc//yd");
    const unsigned char white = 0x1F;
    const unsigned char yellow = 0x1E;
    const unsigned char light_red = 0x1C;
    // The expected cells follow the text from left to right: a code colours what comes after it,
    // the odd slash before "//R" still has the yellow in force, and "//y" is printed because it is
    // no code.
    const std::vector<cell> expected = {{'a', white},     {'b', yellow},    {'/', yellow},
                                        {'c', light_red}, {'/', light_red}, {'/', light_red},
                                        {'y', light_red}, {'d', light_red}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(image_at(window, 11 + static_cast<int>(i), 6), expected[i]) << i;
    }
    // The next call starts from its own colours.
    win_puts(&window, WIN_LEFT, 2, BLUE, WHITE, "e");
    EXPECT_EQ(image_at(window, 11, 7), (cell{'e', white}));

    // Plain writers show the markup as typed.
    win_puts_plain(&window, WIN_LEFT, 3, BLUE, WHITE, "//Y");
    win_puts_shade(&window, WIN_LEFT, 4, BLUE, WHITE, "//Y");
    EXPECT_EQ(image_text(window, 11, 13, 8), "//Y");
    EXPECT_EQ(image_text(window, 11, 13, 9), "//Y");
    EXPECT_EQ(image_at(window, 13, 9).attribute, white);
}

TEST_F(row_writers, pad_blanks_the_rest_of_the_row_in_the_final_colours)
{
    make(10, 41);
    // The trailing code prints nothing but still changes the current colour, so the blanks from
    // column 13 on are yellow on green, 0x2E, while the letters are white, 0x2F.
    win_puts(&window, WIN_PAD, 1, GREEN, WHITE, "ab//Y");
    EXPECT_EQ(image_at(window, 11, 6), (cell{'a', 0x2F}));
    for (int x = 13; x <= 40; ++x) {
        EXPECT_EQ(image_at(window, x, 6), (cell{' ', 0x2E})) << x;
    }
    EXPECT_EQ(image_at(window, 41, 6).character, 179);
    win_puts(&window, WIN_PAD, 2, RED, YELLOW, "");
    for (int x = 11; x <= 40; ++x) {
        EXPECT_EQ(image_at(window, x, 7), (cell{' ', 0x4E})) << x;
    }
    // Empty texts with the other alignments leave the row alone.
    const std::string before = image_bytes(window);
    for (const std::int16_t alignment : {std::int16_t{WIN_LEFT}, std::int16_t{WIN_CENTER},
                                         std::int16_t{WIN_RIGHT}, std::int16_t{4}}) {
        win_puts(&window, alignment, 3, RED, YELLOW, "");
        // A line feed and a colour code take no cell, so this text counts as empty as well.
        win_puts(&window, alignment, 3, RED, YELLOW, "\n//Y");
    }
    EXPECT_EQ(image_bytes(window), before);
}

TEST_F(row_writers, colours_follow_the_colour_table)
{
    struct colour_case {
        std::int16_t background, foreground;
        unsigned char result;  // from an old attribute of 0x9E: blink, blue, yellow
    };
    // A given background replaces the ground and clears the blink bit: 4 turns 0x9E into 0x4E. A
    // given foreground alone keeps both, so 2 gives 0x92. Only three bits of the background count,
    // so 9 acts as 1.
    const colour_case cases[] = {{-1, -1, 0x9E}, {4, -1, 0x4E}, {-1, 2, 0x92},
                                 {4, 2, 0x42},   {9, 2, 0x12},  {1, 2, 0x12}};
    for (const colour_case& c : cases) {
        make(10, 41);
        for (int x = 11; x <= 40; ++x) {
            image_cell(window, x, 6)[1] = 0x9E;
        }
        win_puts(&window, WIN_LEFT, 1, c.background, c.foreground, "ab");
        EXPECT_EQ(image_at(window, 11, 6), (cell{'a', c.result}))
            << c.background << " " << c.foreground;
        // The text covers columns 11 and 12; the next cell must keep its old attribute.
        EXPECT_EQ(image_at(window, 13, 6).attribute, 0x9E);
        win_destroy(&window);
    }
}

TEST_F(row_writers, rows_run_from_the_top_frame_to_the_bottom_frame)
{
    for (const std::int16_t shadow : {SHADOW_NONE, SHADOW_GREY}) {
        make(10, 41, shadow);  // window proper rows 5 to 10 either way
        win_show(&window);
        const std::string screen_before = whole_screen();
        const std::string image_before = image_bytes(window);
        for (const writer write : all_writers) {
            // Row -1 lies above the top frame. Row 6 is one below the bottom frame, since 10 - 5 =
            // 5 is the last row; with a shadow it falls on the shadow row, inside the rectangle,
            // and is still refused.
            write(&window, WIN_LEFT, -1, RED, YELLOW, "zz");
            write(&window, WIN_LEFT, 6, RED, YELLOW, "zz");
        }
        EXPECT_EQ(image_bytes(window), image_before) << shadow;
        EXPECT_EQ(whole_screen(), screen_before);

        win_puts(&window, WIN_LEFT, 0, -1, -1, "top");
        win_puts(&window, WIN_LEFT, 5, -1, -1, "end");
        EXPECT_EQ(screen_text(10, 14, 5), "\xDAtop\xC4");
        // The literal is split because "e" is a hexadecimal digit and would otherwise be read as
        // part of the escape \xC0.
        EXPECT_EQ(screen_text(10, 14, 10), "\xC0"
                                           "end\xC4");
        win_destroy(&window);
    }
}

TEST_F(row_writers, monochrome_windows_map_every_colour)
{
    reset_console(MONO);
    make(10, 41);  // frame: blue on white maps to 15 on 0
    win_puts(&window, WIN_LEFT, 1, -1, -1, "a");
    EXPECT_EQ(image_at(window, 11, 6).attribute, 0x08);  // -1 becomes 0 and 8
    win_puts(&window, WIN_LEFT, 2, 6, -1, "a");
    EXPECT_EQ(image_at(window, 11, 7).attribute, 0x70);  // on light grey, 0
    win_puts(&window, WIN_LEFT, 3, 1, 3, "a//rb//Gc");
    EXPECT_EQ(image_at(window, 11, 8).attribute, 0x08);
    EXPECT_EQ(image_at(window, 12, 8).attribute, 0x08);  // red 4 maps to 8
    EXPECT_EQ(image_at(window, 13, 8).attribute, 0x0F);  // light green 10 maps to 15
    // Two slashes that open no code map again: a foreground of 8 becomes 15.
    win_puts(&window, WIN_LEFT, 4, 0, 3, "a//xb");
    // The letter and the first slash are written with 3 mapped to 8. That slash opens no code, so
    // the 8 is mapped once more to 15, and the second slash, the x and the b come out as 0x0F.
    const std::vector<unsigned char> attributes = {0x08, 0x08, 0x0F, 0x0F, 0x0F};
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        EXPECT_EQ(image_at(window, 11 + static_cast<int>(i), 9).attribute, attributes[i]) << i;
    }
    // The plain writer maps its arguments only.
    win_puts_plain(&window, WIN_LEFT, 4, 0, 3, "a//xb");
    EXPECT_EQ(image_at(window, 15, 9).attribute, 0x08);
}

TEST_F(row_writers, shade_cells_are_yellow_light_shade)
{
    make(10, 41);
    // One more than the 30 text columns, so the cut at the right frame is checked here too.
    const std::string shades(31, '\xFF');
    win_puts_shade(&window, WIN_LEFT, 1, -1, -1, shades.c_str());
    for (int x = 11; x <= 40; ++x) {
        EXPECT_EQ(image_at(window, x, 6), (cell{176, 14})) << x;
    }
    EXPECT_EQ(image_at(window, 41, 6).character, 179);
    // The same byte stays 255 in the plain writer and keeps the window's own colours; turning it
    // into the shade character belongs to win_puts_shade.
    win_puts_plain(&window, WIN_LEFT, 2, -1, -1, "\xFF");
    EXPECT_EQ(image_at(window, 11, 7), (cell{255, 0x1F}));
}

TEST_F(row_writers, a_shown_window_copies_one_row_span_and_a_hidden_one_nothing)
{
    fill_screen_pattern();
    make(10, 41, SHADOW_GREY);
    const std::string before = whole_screen();
    win_puts(&window, WIN_CENTER, 2, -1, -1, "hidden");
    EXPECT_EQ(whole_screen(), before);
    win_show(&window);
    EXPECT_EQ(screen_text(11, 40, 7), image_text(window, 11, 40, 7));
    EXPECT_NE(screen_text(11, 40, 7).find("hidden"), std::string::npos);

    // Change the image behind the writer's back: the copy takes columns left + 1 to
    // right - 1 of the written row, no more.
    const cell second_shadow = screen_cell(43, 8);
    image_cell(window, 41, 8)[0] = 'R';  // right frame edge
    image_cell(window, 42, 8)[0] = 'S';  // first shadow column
    image_cell(window, 43, 8)[0] = 'T';  // second shadow column
    image_cell(window, 10, 8)[0] = 'L';  // left frame edge
    image_cell(window, 15, 9)[0] = 'N';  // the next row
    win_puts(&window, WIN_LEFT, 3, -1, -1, "shown");
    EXPECT_EQ(screen_text(10, 43, 8).substr(1, 5), "shown");
    EXPECT_EQ(screen_cell(41, 8).character, 'R');
    EXPECT_EQ(screen_cell(42, 8).character, 'S');
    EXPECT_EQ(screen_cell(43, 8), second_shadow);
    EXPECT_NE(screen_cell(10, 8).character, 'L');
    EXPECT_NE(screen_cell(15, 9).character, 'N');

    // A column past the rectangle copies nothing; one inside it still copies the row.
    image_cell(window, 41, 8)[0] = 'Q';
    // Offsets 42 and 43 both lie beyond the 30 text columns, so no x is written either way. The Q
    // tells the cases apart: 43 equals the rectangle's right edge and copies nothing, while 42 is
    // below it and still sends the row to the screen.
    win_puts(&window, 43, 3, -1, -1, "x");
    EXPECT_EQ(screen_cell(41, 8).character, 'R');
    win_puts(&window, 42, 3, -1, -1, "x");
    EXPECT_EQ(screen_cell(41, 8).character, 'Q');
}

TEST_F(row_writers, formatted_writers_cut_at_ninety_nine_bytes)
{
    make(10, 41);
    // Line feeds use up the buffer but take no cell. After 95 of them four bytes are left of the
    // 99, so "abcdefgh" shows as "abcd" and "//Y12345" as "//Y1".
    const std::string line_feeds(95, '\n');
    win_printf(&window, WIN_LEFT, 1, -1, -1, "%s%s", line_feeds.c_str(), "abcdefgh");
    EXPECT_EQ(image_text(window, 11, 16, 6), "abcd..");
    win_printf_plain(&window, WIN_LEFT, 2, -1, -1, "%s//Y%d", line_feeds.c_str(), 12345);
    EXPECT_EQ(image_text(window, 11, 16, 7), "//Y1..");
    // 40000 does not fit 16 signed bits and becomes 40000 - 65536 = -25536. The visible text is
    // then 16 characters with 7 dots on either side, which puts the minus sign at column 11 + 7 +
    // 10 = 28.
    win_printf(&window, WIN_CENTER, 3, BLUE, WHITE, "Message # //Y%d",
               static_cast<std::int16_t>(40000));
    EXPECT_EQ(image_text(window, 11, 40, 8), ".......Message # -25536.......");
    EXPECT_EQ(image_at(window, 28, 8), (cell{'-', 0x1E}));
}

TEST_F(row_writers, a_record_without_an_image_is_left_alone)
{
    text_window empty{};
    // The fields are set so that row 1 is in range and the window counts as shown; what is left to
    // stop the writers is the missing image.
    empty.right = 40;
    empty.bottom = 10;
    empty.shown = 1;
    const std::string before = whole_screen();
    for (const writer write : all_writers) {
        write(&empty, WIN_PAD, 1, 1, 15, "text");
    }
    EXPECT_EQ(whole_screen(), before);
}
