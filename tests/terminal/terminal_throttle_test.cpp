// A program that writes one row a hundred thousand times costs the terminal
// a few frames, and the last one is never lost.
#include <gtest/gtest.h>

#include "pane_checks.h"

TEST(terminal_throttle, one_row_written_often_sends_little_and_ends_right)
{
    tmux_session session(80, 25);
    const std::string sent = run_keeping_output(session, "throttle");
    EXPECT_NE(sent.find("Converting message "), std::string::npos);
    EXPECT_LT(sent.size(), 64U * 1024U);
    expect_pane_shows(session, read_recorded_screen(session.read_file("screen")), 80, 25, true);
}
