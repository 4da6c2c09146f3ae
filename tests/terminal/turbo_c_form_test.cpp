// A Turbo C program's own form in a real terminal: cscanf echoes the number
// and leaves its Enter for the next getch, getpass shows nothing of the
// password and keeps its first eight characters, and a program that hid the
// cursor and set the text mode before it ended leaves the shell a cursor.
#include <gtest/gtest.h>

#include <string>

#include "pane_checks.h"

TEST(turbo_c_form, cscanf_getpass_and_the_cursor_as_on_dos)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start("LC_ALL=C.UTF-8 " + shell_quoted(TURBO_C_FORM_PROGRAM) +
                              " 2>stderr\n" + keep_status("status") + report_and_stay));
    ASSERT_TRUE(row_comes_to_show(session, 1, "Age:"));
    (void)session.tmux({"send-keys", "4", "2", "Enter"});
    ASSERT_TRUE(row_comes_to_show(session, 3, "fields 1 age 42 then 13"));
    EXPECT_EQ(pane_row(session, 1), "Age: 42");
    ASSERT_TRUE(row_comes_to_show(session, 4, "Password:"));
    (void)session.tmux({"send-keys", "s", "x", "BSpace", "ecret12345", "Up", "Enter"});
    ASSERT_TRUE(row_comes_to_show(session, 5, "password secret12 (8) at 1,5"));
    EXPECT_EQ(pane_row(session, 4), "Password:") << "the password is never shown";
    ASSERT_TRUE(row_comes_to_show(session, 7, "press a key"));
    EXPECT_EQ(session.query("#{cursor_flag}"), "0");
    session.type_keys("q");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    EXPECT_EQ(session.read_file("stderr"), "");
    expect_terminal_given_back(session, "stty");
}
