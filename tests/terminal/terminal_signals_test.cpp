// Every way a drawing program can end or stop gives the terminal back:
// cursor shown, colours reset, auto-wrap on, echo and flow control on, and
// the keys typed meanwhile gone.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "pane_checks.h"

namespace {

// The shell runs the program as a job of its own, in the foreground, as an
// interactive shell would, and goes on when the program ends by Ctrl-C or
// Ctrl-\ (a script would end with it).
const std::string job_control = "set -m\ntrap : INT QUIT\n";

// After the program the shell reads what is left of the keys typed, then
// prints text at the cursor.
std::string job_script(const tmux_session& session, const std::string& scene)
{
    return job_control + session.program(scene, "C.UTF-8") + "\n" + keep_status("status") +
           "read -r -t 0.3 left; printf '%s' \"$left\" > left\n" + "printf after\n" +
           report_and_stay;
}

bool has_word(const std::string& stty_report, const std::string& wanted)
{
    std::istringstream words(stty_report);
    std::string word;
    while (words >> word) {
        if (word == wanted) {
            return true;
        }
    }
    return false;
}

int program_id(const tmux_session& session)
{
    return std::stoi(session.read_file("ready"));
}

std::string status_of(int signal)
{
    return std::to_string(128 + signal) + "\n";
}

// The shell's text after the program (it stands after the shell's report of
// the job's end) is in the terminal's own colours.
void expect_text_after_in_plain_colours(const tmux_session& session)
{
    const pane_picture pane = read_pane_picture(session.capture(), 80, 25);
    for (const auto& row : pane) {
        std::string text;
        for (const pane_cell& cell : row) {
            text += cell.glyph;
        }
        const std::size_t at = text.find("after");
        if (at == std::string::npos) {
            continue;
        }
        for (std::size_t x = at; x < at + 5; ++x) {
            EXPECT_EQ(row[x].foreground, 39) << "column " << x + 1;
            EXPECT_EQ(row[x].background, 49) << "column " << x + 1;
            EXPECT_FALSE(row[x].blink) << "column " << x + 1;
        }
        return;
    }
    ADD_FAILURE() << "the shell's text is not on the screen";
}

char process_state(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const std::size_t after_name = text.rfind(')');
    return after_name == std::string::npos || after_name + 2 >= text.size() ? '?'
                                                                            : text[after_name + 2];
}

struct ending_case {
    const char* name;
    const char* scene;
    const char* keys;  // typed to end the program, or empty to send the signal
    int signal;
};

void PrintTo(const ending_case& c, std::ostream* out)
{
    *out << c.name;
}

class ending_signal : public testing::TestWithParam<ending_case> {};

}  // namespace

TEST_P(ending_signal, gives_the_terminal_back_and_ends_with_the_signal)
{
    const ending_case& c = GetParam();
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(job_script(session, c.scene)));
    ASSERT_TRUE(session.wait_for_file("ready"));
    if (c.signal != SIGABRT) {
        expect_pane_comes_to_show(session, read_recorded_screen(session.read_file("screen")), 80,
                                  25, true);
        // The program has the terminal without echo and without flow
        // control: Ctrl-S holds nothing, not even the farewell.
        const std::string during =
            run_program({"stty", "-a", "-F", session.query("#{pane_tty}")}).output;
        EXPECT_TRUE(has_word(during, "-echo") && has_word(during, "-ixon")) << during;
        session.type_keys("C-s");
        // Keys typed while the program runs are not echoed, now or later,
        // and do not reach the shell.
        session.type_keys("typed");
        if (std::string(c.keys).empty()) {
            // A whole line, so that the waiting program can see it queued.
            session.type_keys("Enter");
            ASSERT_TRUE(session.wait_for_file("input_waiting"));
            ASSERT_TRUE(signal_program(program_id(session), c.signal));
        } else {
            session.type_keys(c.keys);
        }
    }
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), status_of(c.signal));
    expect_terminal_given_back(session, "stty");
    EXPECT_TRUE(has_word(session.read_file("stty"), "ixon"));
    expect_text_after_in_plain_colours(session);
    EXPECT_EQ(pane_text(session, 80, 25).find("typed"), std::string::npos);
    EXPECT_EQ(session.read_file("left"), "");
}

INSTANTIATE_TEST_SUITE_P(signals, ending_signal,
                         testing::Values(ending_case{"interrupt_key", "wait", "C-c", SIGINT},
                                         ending_case{"quit_key", "wait", "C-\\", SIGQUIT},
                                         ending_case{"terminate", "wait", "", SIGTERM},
                                         ending_case{"hangup", "wait", "", SIGHUP},
                                         ending_case{"user_signal", "wait", "", SIGUSR1},
                                         ending_case{"alarm", "wait", "", SIGALRM},
                                         ending_case{"cpu_limit", "wait", "", SIGXCPU},
                                         ending_case{"real_time", "wait", "", SIGRTMIN + 1},
                                         ending_case{"broken_pipe", "wait", "", SIGPIPE},
                                         ending_case{"trap_sent", "wait", "", SIGTRAP},
                                         ending_case{"bad_system_call", "wait", "", SIGSYS},
                                         ending_case{"abort", "crash", "", SIGABRT}),
                         [](const testing::TestParamInfo<ending_case>& info) {
                             return info.param.name;
                         });

// A fault of the program's own, one that leaves no stack to handle it on.
TEST(crash, from_a_stack_overflow_gives_the_terminal_back)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(job_script(session, "overflow")));
    ASSERT_TRUE(session.wait_for_mark("done"));
    // The fault's own status, or a sanitizer's report of it.
    const std::string status = session.read_file("status");
    EXPECT_TRUE(status == status_of(SIGSEGV) || status == "1\n") << status;
    expect_terminal_given_back(session, "stty");
    expect_text_after_in_plain_colours(session);
}

// Ctrl-Z gives the terminal back before the program stops; `fg` sets it up
// again and the program draws its whole picture anew over what the shell
// wrote meanwhile.
TEST(terminal_stop, gives_the_terminal_back_and_repaints_on_continuing)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(job_control + session.program("wait", "C.UTF-8") + "\n" +
                              keep_status("stop_status") + "stty -a > stty_stopped 2>&1\n" +
                              mark("stopped") + "printf '\\033[H\\033[2J'\n" +
                              "while [ ! -e resume ]; do sleep 0.02; done\n"
                              "fg > /dev/null\n" +
                              keep_status("status") + report_and_stay));
    ASSERT_TRUE(session.wait_for_file("ready"));
    const recorded_screen screen = read_recorded_screen(session.read_file("screen"));
    expect_pane_comes_to_show(session, screen, 80, 25, true);
    const int pid = program_id(session);
    session.type_keys("C-z");
    ASSERT_TRUE(session.wait_for_mark("stopped"));
    EXPECT_EQ(process_state(pid), 'T');
    EXPECT_EQ(session.read_file("stop_status"), status_of(SIGTSTP));
    EXPECT_EQ(session.query("#{cursor_flag} #{wrap_flag}"), "1 1");
    EXPECT_TRUE(echo_is_on(session.read_file("stty_stopped")));

    session.touch("resume");
    expect_pane_comes_to_show(session, screen, 80, 25, true);
    EXPECT_EQ(session.query("#{cursor_flag} #{wrap_flag}"), "0 0");

    ASSERT_TRUE(signal_program(pid, SIGINT));
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), status_of(SIGINT));
    expect_terminal_given_back(session, "stty");
}

// A program that takes the stop signals itself: its delay ends early, its
// exit handler draws the last picture, and then the terminal is given back.
TEST(deferred_stop_signal, lets_the_program_draw_its_last_picture_first)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(session.program("defer", "C.UTF-8") + "\n" + keep_status("status") +
                              report_and_stay));
    ASSERT_TRUE(session.wait_for_file("ready"));
    ASSERT_TRUE(signal_program(program_id(session), SIGTERM));
    // Well within the minute the program's delay would have lasted.
    ASSERT_TRUE(session.wait_for_mark("done", 20));
    EXPECT_EQ(session.read_file("status"), status_of(SIGTERM));
    expect_pane_shows(session, read_recorded_screen(session.read_file("screen")), 80, 25, true);
    EXPECT_EQ(session.query("#{cursor_x} #{cursor_y}"), "0 23");
    expect_terminal_given_back(session, "stty");
    EXPECT_EQ(session.read_file("stderr"), "");
}

// The terminal goes away while the program draws (its pane is killed); the
// program, which does not take the hangup, goes on and ends as usual.
TEST(terminal_gone, ends_the_drawing_not_the_program)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start("trap '' HUP\n" + session.program("goes_away", "C.UTF-8") + "\n" +
                              keep_status("status") + "touch done\n"));
    ASSERT_TRUE(session.wait_for_file("ready"));
    (void)session.tmux({"kill-server"});
    ASSERT_TRUE(session.wait_for_file("done", 30));
    EXPECT_EQ(session.read_file("status"), "0\n");
    EXPECT_EQ(session.read_file("stderr"), "");
}
