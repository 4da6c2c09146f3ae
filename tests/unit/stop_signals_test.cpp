#include <gtest/gtest.h>

#include <csignal>

#include "fresh_process.h"
#include <textwin/console_control.h>

// Deferral, once asked for, lasts for the rest of the process, so the check
// runs in a fresh one: nothing is noted before the program asks to take the
// stop signals itself.
TEST(stop_signals, once_deferred_are_noted_and_the_first_is_kept)
{
    expect_in_fresh_process([] {
        EXPECT_EQ(console_stop_signal(), 0);
        console_defer_stop_signals();
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_EQ(console_stop_signal(), SIGTERM);
        ASSERT_EQ(std::raise(SIGINT), 0);
        ASSERT_EQ(std::raise(SIGHUP), 0);
        EXPECT_EQ(console_stop_signal(), SIGTERM);
    });
}
