// A program that writes one row a hundred thousand times costs the terminal
// a few frames, and the last one is never lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pane_checks.h"

namespace {

// Runs the scene, which writes its count far more often than a terminal
// shows it: a few frames' worth of bytes reach the terminal, with the count
// among them, and the pane ends as the program's last screen.
void expect_few_frames_and_the_last_screen(tmux_session& session, const std::string& scene)
{
    const std::string sent = run_keeping_output(session, scene);
    EXPECT_NE(sent.find("Converting message "), std::string::npos);
    EXPECT_LT(sent.size(), 64U * 1024U);
    expect_pane_shows(session, read_recorded_screen(session.read_file("screen")), 80, 25, true);
}

}  // namespace

TEST(terminal_throttle, one_row_written_often_sends_little_and_ends_right)
{
    tmux_session session(80, 25);
    expect_few_frames_and_the_last_screen(session, "throttle");
}

// A program that writes its count only when the console wants a frame: a few
// frames while it counts, each with the count of its moment drawn right
// after it was written, and the last count at the end.
TEST(terminal_throttle, a_count_written_only_when_a_frame_is_wanted_ends_right)
{
    tmux_session session(80, 25);
    expect_few_frames_and_the_last_screen(session, "count_when_wanted");
    const std::string counts = session.read_file("wanted");
    char* end = nullptr;
    const long wanted = std::strtol(counts.c_str(), &end, 10);
    const long count = std::strtol(end, nullptr, 10);
    // Some frames, some sixty a second at most, out of a million steps.
    EXPECT_GE(wanted, 1);
    EXPECT_LT(wanted, count / 1000);
}
