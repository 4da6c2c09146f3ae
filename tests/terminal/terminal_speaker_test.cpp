// Without a tone generator (a terminal emulator) a siren of many tones rings
// the bell once.
#include <gtest/gtest.h>

#include <algorithm>

#include "pane_checks.h"

TEST(terminal_speaker, rings_the_bell_once_a_siren)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start_keeping_output(session.program("siren", "C.UTF-8") + "\n" +
                                             keep_status("status") + report_and_stay));
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    // Two sirens and the bell byte the program writes itself.
    const std::string sent = session.sent_bytes();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 3);
}
