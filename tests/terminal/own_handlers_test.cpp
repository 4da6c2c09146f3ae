// A program's own signal handlers: one installed before the console starts
// is handed the signal once the terminal is given back, and the program
// goes on drawing; a program that asks the console to leave signals alone
// gets none taken and gives the terminal back itself.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "pane_checks.h"
#include "program_run.h"

namespace {

void start_and_signal(tmux_session& session, const std::string& mode)
{
    ASSERT_TRUE(session.start("LC_ALL=C.UTF-8 " + shell_quoted(own_handlers_program()) + " " +
                              mode + " " + shell_quoted(session.directory()) + " 2>stderr\n" +
                              keep_status("status") + report_and_stay));
    ASSERT_TRUE(session.wait_for_file("ready"));
    ASSERT_TRUE(
        eventually([&] { return pane_text(session, 80, 25).find("waiting for SIGINT") == 0; }, 20));
    ASSERT_TRUE(signal_program(std::stoi(session.read_file("ready")), SIGINT));
    ASSERT_TRUE(session.wait_for_mark("done"));
}

}  // namespace

TEST(own_handlers, a_handler_from_before_the_start_gets_the_signal_after_the_terminal)
{
    tmux_session session(80, 25);
    start_and_signal(session, "keep");
    EXPECT_EQ(session.read_file("status"), "0\n") << session.read_file("stderr");
    EXPECT_EQ(session.read_file("echo_in_handler"), "echo");
    const std::string screen = pane_text(session, 80, 25);
    EXPECT_EQ(screen.find("waiting for SIGINT"), 0U) << screen;
    EXPECT_NE(screen.find("\nwent on after the signal"), std::string::npos) << screen;
    expect_terminal_given_back(session, "stty");
}

TEST(own_handlers, signals_left_alone_and_the_terminal_given_back_by_the_program)
{
    tmux_session session(80, 25);
    start_and_signal(session, "alone");
    EXPECT_EQ(session.read_file("signals"), "left");
    EXPECT_EQ(session.read_file("status"), "130\n");
    expect_terminal_given_back(session, "stty");
}
