// Keys typed while a Turbo-C-style game loop is busy in delay() arrive later
// exactly as typed, and Ctrl-C breaks the loop as it broke a DOS program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pane_checks.h"

namespace {

// Ctrl-C reaches every process in the foreground, the pane's shell too: a
// trap of its own keeps the shell to the end of the script (and leaves the
// program the signals' default actions).
const std::string shell_survives_signal_keys = "trap : INT QUIT\n";

std::string poll_keys(const std::string& argument)
{
    return shell_survives_signal_keys + "LC_ALL=C.UTF-8 " + shell_quoted(POLL_KEYS_PROGRAM) + " " +
           argument + " 2>stderr\n" + keep_status("status") + report_and_stay;
}

// One key at a time, as a typist sends them: each key's bytes together.
void type_one_by_one(const tmux_session& session, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys) {
        session.type_keys(key);
    }
}

}  // namespace

TEST(typed_ahead, keys_typed_during_delay_arrive_as_typed)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(poll_keys("")));
    ASSERT_TRUE(row_comes_to_show(session, 1, "playing"));
    type_one_by_one(session, {"Enter", "Enter", "BSpace", "a", "b", "C-u", "c", "C-d", "d", "x",
                              "y", "C-w", "Escape", "Up"});
    EXPECT_TRUE(row_comes_to_show(session, 2, "13 13 8 97 98 21 99 4 100 120 121 23 27 0 72"))
        << pane_row(session, 2);
    // Nothing typed was echoed over the picture.
    EXPECT_EQ(pane_row(session, 3), "");
    session.type_keys("C-c");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "130\n");
    expect_terminal_given_back(session, "stty");
}

// A title screen in `while (!kbhit());` and a loop in delay() both break at
// Ctrl-C; Ctrl-\ ends with SIGQUIT's status.
TEST(typed_ahead, ctrl_c_and_ctrl_backslash_break_a_polling_program)
{
    struct breaking {
        std::string argument;
        std::string waits_at;
        std::string key;
        std::string status;
    };
    const std::vector<breaking> cases = {
        {"title", "title", "C-c", "130\n"},
        {"", "playing", "C-c", "130\n"},
        {"title", "title", "C-\\", "131\n"},
    };
    for (const breaking& c : cases) {
        tmux_session session(80, 25);
        ASSERT_TRUE(session.start(poll_keys(c.argument)));
        ASSERT_TRUE(row_comes_to_show(session, 1, c.waits_at));
        session.type_keys(c.key);
        ASSERT_TRUE(session.wait_for_mark("done")) << c.argument << " " << c.key;
        EXPECT_EQ(session.read_file("status"), c.status) << c.argument << " " << c.key;
        expect_terminal_given_back(session, "stty");
    }
}

TEST(typed_ahead, ctrl_c_is_key_3_when_the_program_asks_for_it)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(poll_keys("ctrl-c")));
    ASSERT_TRUE(row_comes_to_show(session, 1, "playing"));
    session.type_keys("C-c");
    EXPECT_TRUE(row_comes_to_show(session, 2, "3")) << pane_row(session, 2);
    (void)session.tmux({"send-keys", "C-\\"});
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "131\n");
}
