// The window library's example programs, run in a real terminal as a user
// would run them, keys typed where they wait for one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pane_checks.h"
#include "program_run.h"

namespace {

// Starts the example with its arguments (already quoted for the shell).
void start_example(tmux_session& session, const std::string& name, const std::string& arguments)
{
    // The example's stderr goes to a file that expect_ended_with later wants empty. A failed
    // ASSERT leaves only this helper, so the calling test still runs its own checks.
    ASSERT_TRUE(session.start("LC_ALL=C.UTF-8 " + shell_quoted(example_program(name)) + " " +
                              arguments + " 2>stderr\n" + keep_status("status") + report_and_stay));
}

void expect_ended_with(const tmux_session& session, const std::string& status)
{
    // The mark is waited for first, so that the files are not read while the example still runs.
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), status + "\n");
    EXPECT_EQ(session.read_file("stderr"), "");
    expect_terminal_given_back(session, "stty");
}

}  // namespace

TEST(examples, progress_shows_its_steps_and_then_the_end)
{
    tmux_session session(80, 25);
    start_example(session, "progress", "40");
    ASSERT_TRUE(pane_comes_to_hold(session, "Working"));
    EXPECT_TRUE(pane_comes_to_hold(session, " of 40"));
    // Three full blocks side by side, which the pane can show because the example runs in a UTF-8
    // locale.
    EXPECT_TRUE(pane_comes_to_hold(session, "\u2588\u2588\u2588"))
        << "the bar fills: " << pane_text(session, 80, 25);
    expect_ended_with(session, "0");
    const std::string screen = pane_text(session, 80, 25);
    // Position 0 means that the line stands at the very top left of the pane.
    EXPECT_EQ(screen.find("Done: 40 steps."), 0U) << screen;
    EXPECT_EQ(screen.find("Working"), std::string::npos) << "the window is gone: " << screen;
}

TEST(examples, message_box_waits_for_a_key_and_gives_the_screen_back)
{
    tmux_session session(80, 25);
    // The //Y has the form of the //W that draw_windows.cpp passes to win_puts, so text taken for
    // markup would lose it.
    start_example(session, "message_box", shell_quoted("Saved //Y as is"));
    ASSERT_TRUE(pane_comes_to_hold(session, "Press any key"));
    EXPECT_TRUE(pane_comes_to_hold(session, "Saved //Y as is")) << "the text is no markup";
    session.type_keys("F5");
    // F5 is an extended key: key_sequences.h lists it as 0 and then 63, its scan code.
    ASSERT_TRUE(pane_comes_to_hold(session, "You pressed an extended key, scan code 63."));
    expect_ended_with(session, "0");
    const std::string screen = pane_text(session, 80, 25);
    EXPECT_EQ(screen.find("This line lies beneath the box and comes back when it goes."), 0U)
        << screen;
    EXPECT_EQ(screen.find("Press any key"), std::string::npos) << screen;
}

TEST(examples, menu_moves_with_the_arrow_keys_and_chooses_with_enter)
{
    struct menu_case {
        std::vector<std::string> keys;
        std::string shown;
        std::string status;
    };
    // The expected status is the chosen entry's number, or 0 when Escape leaves the menu. In the
    // first case End goes to the last entry, Quit (5), and Up steps back to 4, wherever the keys
    // before had led. In the second, Up as the very first key has to reach Quit, so the menu wraps
    // round.
    const std::vector<menu_case> cases = {
        {{"Down", "Down", "Up", "End", "Up", "Enter"}, "Chosen: Make private", "4"},
        {{"Up", "Enter"}, "Chosen: Quit", "5"},
        {{"Down", "Escape"}, "Nothing chosen.", "0"},
    };
    for (const menu_case& c : cases) {
        tmux_session session(80, 25);
        start_example(session, "menu", "");
        ASSERT_TRUE(pane_comes_to_hold(session, "Make public"));
        // The keys go out in one send-keys call, and only once the menu is on the screen, so none
        // is typed before the example shows it.
        std::vector<std::string> arguments = {"send-keys"};
        arguments.insert(arguments.end(), c.keys.begin(), c.keys.end());
        (void)session.tmux(arguments);
        EXPECT_TRUE(pane_comes_to_hold(session, c.shown)) << pane_text(session, 80, 25);
        expect_ended_with(session, c.status);
        // No line of the results holds "Make public", not even "Chosen: Make private", so finding
        // it would mean that the menu is still drawn.
        EXPECT_EQ(pane_text(session, 80, 25).find("Make public"), std::string::npos);
    }
}
