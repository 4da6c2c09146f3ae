// A program that ends the console itself gets the terminal back at once
// and can go on writing as a plain program; what it writes through the
// console afterwards is not shown.
#include <gtest/gtest.h>

#include <string>

#include "pane_checks.h"
#include "program_run.h"

TEST(console_end, gives_the_terminal_back_before_the_program_goes_on)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start("LC_ALL=C.UTF-8 " + shell_quoted(end_early_program()) +
                              " 2>stderr\n" + keep_status("status") + report_and_stay));
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    EXPECT_EQ(session.read_file("echo_after_end"), "echo");
    EXPECT_EQ(session.read_file("echo_after_child"), "echo");
    expect_terminal_given_back(session, "stty");
    const std::string screen = pane_text(session, 80, 25);
    EXPECT_EQ(screen.find("drawn before the end"), 0U) << screen;
    EXPECT_NE(screen.find("\nprinted after the end"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("never shown"), std::string::npos) << screen;
}

TEST(console_end, writes_the_plain_text_screen_at_the_end_not_at_exit)
{
    const program_run run = run_program({end_early_program()});
    EXPECT_EQ(run.status, 0) << run.error_output;
    EXPECT_EQ(run.output, "drawn before the end\nprinted after the end\n");
}
