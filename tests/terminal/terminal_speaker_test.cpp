// Without a tone generator (a terminal emulator) a siren of many tones rings
// the bell once.
#include <gtest/gtest.h>

#include <algorithm>

#include "pane_checks.h"

TEST(terminal_speaker, rings_the_bell_once_a_siren)
{
    tmux_session session(80, 25);
    // Two sirens and the bell byte the program writes itself.
    const std::string sent = run_keeping_output(session, "siren");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 3);
}
