// What a program shows reaches the terminal within a frame or so, even when
// the program then makes no console call, and its own sleep is left whole:
// the program sleeps until the test has seen the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pane_checks.h"

TEST(output_without_flush, a_window_shown_before_a_sleep_shows_during_it)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start("LC_ALL=C.UTF-8 " + shell_quoted(show_and_sleep_program()) + " " +
                              shell_quoted(session.directory()) + " 2>stderr\n" +
                              keep_status("status") + report_and_stay));
    ASSERT_TRUE(session.wait_for_file("sleeping"));
    ASSERT_TRUE(eventually(
        [&] {
            return pane_text(session, 80, 25).find("shown without a flush") != std::string::npos;
        },
        20));
    EXPECT_FALSE(std::filesystem::exists(session.path("slept")))
        << "the window showed only when the program went on";
    session.touch("wake");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("slept"), "0\n");
    EXPECT_EQ(session.read_file("status"), "0\n");
}
