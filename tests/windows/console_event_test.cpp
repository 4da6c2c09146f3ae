// The console control handler's answers, called directly: a closed window,
// a logoff or a shutdown cannot be made under wine as Windows makes them.
#include <windows.h>

#include <gtest/gtest.h>

#include "console/windows/windows_console.h"
#include <textwin/console_control.h>

using namespace textwin;

TEST(windows_console_event, each_event_stops_the_run_as_windows_users_expect)
{
    const struct {
        const char* name;
        DWORD event;
        bool services_session;
        int stop_signal;
        bool ended_on_return;
    } cases[] = {
        {"Ctrl-C", CTRL_C_EVENT, false, 2, false},
        {"Ctrl-Break", CTRL_BREAK_EVENT, false, 2, false},
        {"the window closed", CTRL_CLOSE_EVENT, false, 1, true},
        {"a shutdown", CTRL_SHUTDOWN_EVENT, false, 1, true},
        {"a shutdown, as a service", CTRL_SHUTDOWN_EVENT, true, 1, true},
        {"the user logs off", CTRL_LOGOFF_EVENT, false, 1, false},
        {"someone logs off, as a service", CTRL_LOGOFF_EVENT, true, 0, false},
    };
    for (const auto& entry : cases) {
        const console_event_action action =
            action_of_console_event(entry.event, entry.services_session);
        EXPECT_EQ(action.stop_signal, entry.stop_signal) << entry.name;
        EXPECT_EQ(action.ended_on_return, entry.ended_on_return) << entry.name;
    }
}

// A nightly run under a service account goes on when someone logs off: the
// handler takes the event, so that the system's own does not end the
// process, and notes no stop.
TEST(windows_console_event, a_logoff_seen_by_a_service_is_taken_and_changes_nothing)
{
    console_defer_stop_signals();
    EXPECT_NE(answer_console_event(CTRL_LOGOFF_EVENT, true), 0);
    EXPECT_EQ(console_stop_signal(), 0);
}
