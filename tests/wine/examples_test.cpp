// The window library's example programs built for Windows, run under wine in
// a console in tmux as a Windows user would run them, keys typed where they
// wait for one: the keyboard as the console's key events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "terminal/pane_checks.h"
#include "wine_program.h"

namespace {

// Beside msgveil.exe in the Windows build: the examples, and the DLL they
// use, which wine finds through WINEPATH.
std::string windows_build()
{
    const std::string program = windows_program();
    return program.substr(0, program.rfind('/'));
}

void start_example(tmux_session& session, const std::string& name, const std::string& arguments)
{
    ASSERT_TRUE(session.start(
        "WINEPATH=" + shell_quoted(windows_form(windows_build() + "/textwin")) + " wine " +
        shell_quoted(windows_build() + "/examples/" + name + ".exe") + " " + arguments +
        " 2>stderr\n" + keep_status("status") + mark("done") + "exec sleep 600\n"));
}

// Wine takes its time to start a program.
constexpr double wine_wait_seconds = 60;

void expect_ended_with(const tmux_session& session, const std::string& status)
{
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), status + "\n");
    EXPECT_EQ(session.read_file("stderr"), "");
}

}  // namespace

TEST(wine_examples, progress_shows_its_steps_and_then_the_end)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    tmux_session session(80, 25);
    start_example(session, "progress", "40");
    ASSERT_TRUE(pane_comes_to_hold(session, "Working", wine_wait_seconds))
        << pane_text(session, 80, 25);
    expect_ended_with(session, "0");
    EXPECT_NE(pane_text(session, 80, 25).find("Done: 40 steps."), std::string::npos)
        << pane_text(session, 80, 25);
}

TEST(wine_examples, message_box_waits_for_a_key_and_tells_it)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    const struct {
        const char* key;
        const char* told;
    } cases[] = {
        {"F5", "You pressed an extended key, scan code 63."},
        {"x", "You pressed"},
    };
    for (const auto& entry : cases) {
        tmux_session session(80, 25);
        start_example(session, "message_box", shell_quoted("Saved as is"));
        ASSERT_TRUE(pane_comes_to_hold(session, "Press any key", wine_wait_seconds))
            << pane_text(session, 80, 25);
        session.type_keys(entry.key);
        EXPECT_TRUE(pane_comes_to_hold(session, entry.told, wine_wait_seconds))
            << pane_text(session, 80, 25);
        expect_ended_with(session, "0");
    }
}

TEST(wine_examples, menu_moves_with_the_arrow_keys_and_chooses_with_enter)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    struct menu_case {
        std::vector<std::string> keys;
        std::string shown;
        std::string status;
    };
    // (wine's console takes no End or Home from tmux: the key table's test
    // has them.)
    const std::vector<menu_case> cases = {
        {{"Down", "Down", "Up", "Down", "Down", "Enter"}, "Chosen: Make private", "4"},
        {{"Up", "Enter"}, "Chosen: Quit", "5"},
    };
    for (const menu_case& c : cases) {
        tmux_session session(80, 25);
        start_example(session, "menu", "");
        ASSERT_TRUE(pane_comes_to_hold(session, "Make public", wine_wait_seconds))
            << pane_text(session, 80, 25);
        for (const std::string& key : c.keys) {
            session.type_keys(key);
        }
        EXPECT_TRUE(pane_comes_to_hold(session, c.shown, wine_wait_seconds))
            << pane_text(session, 80, 25);
        expect_ended_with(session, c.status);
    }
}

// Ctrl-C while the program waits for a key ends it as the interrupt key
// does, the console given back.
TEST(wine_examples, ctrl_c_at_a_waiting_getch_ends_the_program_with_status_130)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    tmux_session session(80, 25);
    start_example(session, "message_box", shell_quoted("Saved as is"));
    ASSERT_TRUE(pane_comes_to_hold(session, "Press any key", wine_wait_seconds))
        << pane_text(session, 80, 25);
    session.type_keys("C-c");
    expect_ended_with(session, "130");
    EXPECT_EQ(session.query("#{cursor_flag}"), "1");
}
