/*
 * Runs exit_banner over a patterned screen with a small window and no cursor, then checks the
 * banner's text, colours, frame and shadow, and the console state it leaves.
 */
#include <gtest/gtest.h>

#include "front/exit_banner.h"
#include "process_capture.h"
#include "program_screen.h"
#include "screen_fixture.h"
#include <textwin/console.h>

TEST(exit_banner, leaves_the_banner_over_the_screen_the_whole_window_and_the_cursor_at_79_24)
{
    const process_ending ending = run_to_end([] {
        reset_console();
        // The pattern shows whether cells outside the banner survive: the 'A' at 1, 1 checked
        // below is part of it.
        fill_screen_pattern();
        _setcursortype(_NOCURSOR);
        // A window unlike the full screen, so that the 1, 1, 80, 25 found at the end must have
        // been set by the banner.
        window(10, 10, 20, 20);
        exit_banner();
    });
    ASSERT_TRUE(ending.returned);
    const char* lines[] = {"Thank You For", "Using", "MSGVEIL 1.1", "", "From VORTbyte"};
    // Text rows 1 to 5 are screen rows 6 to 10; the fourth, row 9, is blank.
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(captured_line(ending, 26, 55, 5 + row), lines[row - 1]) << "row " << row;
    }
    EXPECT_EQ(attribute_of_text(ending, 26, 55, 6, "Thank"), LIGHT_CYAN_ON_BLUE);
    EXPECT_EQ(attribute_of_text(ending, 26, 55, 7, "Using"), LIGHT_CYAN_ON_BLUE);
    EXPECT_EQ(attribute_of_text(ending, 26, 55, 8, "MSGVEIL"), WHITE_ON_BLUE);
    EXPECT_EQ(attribute_of_text(ending, 26, 55, 10, "From"), WHITE_ON_BLUE);
    EXPECT_EQ(attribute_of_text(ending, 26, 55, 10, "VORT"), LIGHT_RED_ON_BLUE);
    EXPECT_EQ(attribute_of_text(ending, 26, 55, 10, "byte"), LIGHT_CYAN_ON_BLUE);
    // Double frame, grey shadow, and the screen beside it as it was.
    EXPECT_EQ(captured_character(ending, 25, 5), 201);
    EXPECT_EQ(captured_character(ending, 58, 12), 219);
    EXPECT_EQ(captured_attribute(ending, 58, 12), 8);
    EXPECT_EQ(captured_character(ending, 1, 1), 'A');

    EXPECT_EQ(ending.info.winleft, 1);
    EXPECT_EQ(ending.info.wintop, 1);
    EXPECT_EQ(ending.info.winright, 80);
    EXPECT_EQ(ending.info.winbottom, 25);
    EXPECT_EQ(ending.info.curx, 79);
    EXPECT_EQ(ending.info.cury, 24);
}
