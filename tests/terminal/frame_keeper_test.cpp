// The frame keeper's thread draws nothing while the terminal is given back
// to a signal handler of the program's own.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "pane_checks.h"

TEST(frame_keeper, draws_nothing_while_a_handler_of_the_program_has_the_terminal)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start_keeping_output(shell_quoted(HANDLER_WHILE_BUSY_PROGRAM) +
                                             " . 2>stderr\n" + keep_status("status") +
                                             report_and_stay));
    ASSERT_TRUE(session.wait_for_file("ready"));
    const int process = std::stoi(session.read_file("ready"));
    ASSERT_TRUE(signal_program(process, SIGUSR1));
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    EXPECT_EQ(session.read_file("stderr"), "");
    const std::string sent = session.sent_bytes();
    const std::size_t begins = sent.find("handler begins");
    const std::size_t ends = sent.find("handler ends");
    ASSERT_NE(begins, std::string::npos) << testing::PrintToString(sent);
    ASSERT_NE(ends, std::string::npos) << testing::PrintToString(sent);
    // Between the handler's lines only its own line end (the terminal's
    // settings as found may add a carriage return).
    const std::string between = sent.substr(begins + 14, ends - begins - 14);
    EXPECT_EQ(between.find_first_not_of("\r\n"), std::string::npos)
        << "drawn while the handler had the terminal: " << testing::PrintToString(between);
    // And afterwards the picture came back whole, the count going on.
    EXPECT_NE(pane_text(session, 80, 25).find("done"), std::string::npos);
}
