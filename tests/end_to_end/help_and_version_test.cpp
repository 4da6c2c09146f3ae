// --help and --version: their text on standard output, status 0, and the
// console never started, on a terminal as well as redirected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "terminal/pane_checks.h"
#include "terminal/tmux_session.h"

namespace {

// What a terminal receives for the text: the line discipline turns every
// newline into a carriage return and a newline.
std::string as_sent_to_terminal(const std::string& text)
{
    std::string sent;
    for (const char byte : text) {
        if (byte == '\n') {
            sent += '\r';
        }
        sent += byte;
    }
    return sent;
}

}  // namespace

TEST(help_and_version, redirected_they_print_their_text_and_end_with_status_0)
{
    const program_run version = run_program({msgveil_program(), "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "msgveil 1.1\n");
    EXPECT_EQ(version.error_output, "");

    const program_run help = run_program({msgveil_program(), "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.error_output, "");
    EXPECT_EQ(help.output.rfind("usage: msgveil MODE AREA-DIRECTORY...\n", 0), 0U) << help.output;
    // The modes, the directory, every exit status and the manual, and no
    // final screen after them.
    for (const char* part :
         {"/PUBLIC", "/PRIVATE", "AREA-DIRECTORY  ", "85 characters", "Exit status:", "\n  0 ",
          "\n  1 ", "\n  2 ", "\n  128+N ", "man msgveil\n"}) {
        EXPECT_NE(help.output.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(help.output.find("Thank You"), std::string::npos);
    EXPECT_EQ(help.output.find('\033'), std::string::npos);

    // The help of DOS, Windows and short Unix habits is the same text.
    for (const char* alias : {"-h", "-?", "/?", "/H", "/h", "/HELP", "/Help"}) {
        const program_run asked = run_program({msgveil_program(), alias});
        EXPECT_EQ(asked.status, 0) << alias;
        EXPECT_EQ(asked.output, help.output) << alias;
        EXPECT_EQ(asked.error_output, "") << alias;
    }
}

TEST(help_and_version, anything_else_keeps_its_usual_meaning)
{
    struct argument_case {
        std::vector<std::string> arguments;
        std::string error_line;
    };
    const std::string usage_line = "msgveil: usage: msgveil /PUBLIC|/PRIVATE <message area path>\n";
    const argument_case cases[] = {
        {{"-H"}, usage_line},
        {{"--HELP"}, usage_line},
        {{"/HELPME"}, usage_line},
        {{"/?", "/tmp"}, "msgveil: /?: not a mode keyword: use /PUBLIC or /PRIVATE\n"},
        {{"--versions"}, usage_line},
        // With an area after it, the word is taken as a mode keyword.
        {{"--help", "/tmp"}, "msgveil: --help: not a mode keyword: use /PUBLIC or /PRIVATE\n"},
        {{"--version", "/tmp"},
         "msgveil: --version: not a mode keyword: use /PUBLIC or /PRIVATE\n"},
    };
    for (const argument_case& entry : cases) {
        std::vector<std::string> arguments{msgveil_program()};
        arguments.insert(arguments.end(), entry.arguments.begin(), entry.arguments.end());
        const program_run run = run_program(arguments);
        EXPECT_EQ(run.status, 1) << entry.arguments.front();
        EXPECT_EQ(run.error_output, entry.error_line);
        // The notice's final screen, as on every failure.
        EXPECT_NE(run.output.find("Thank You"), std::string::npos) << entry.arguments.front();
    }
}

TEST(help_and_version, on_a_terminal_only_the_text_is_sent_and_the_terminal_is_untouched)
{
    for (const char* argument : {"--help", "--version"}) {
        const program_run redirected = run_program({msgveil_program(), argument});
        ASSERT_EQ(redirected.status, 0);

        tmux_session session(80, 25);
        ASSERT_TRUE(session.start_keeping_output(
            "stty -a > stty.before\n" + shell_quoted(msgveil_program()) + " " + argument +
            " 2>stderr\n" + keep_status("status") + report_and_stay))
            << argument;
        ASSERT_TRUE(session.wait_for_mark("done")) << argument;
        EXPECT_EQ(session.read_file("status"), "0\n") << argument;
        EXPECT_EQ(session.read_file("stderr"), "") << argument;
        // Everything before the script's own mark came from msgveil: its
        // text and not one control sequence.
        const std::string sent = session.sent_bytes();
        EXPECT_EQ(sent.substr(0, sent.find("\033]2;")), as_sent_to_terminal(redirected.output))
            << argument;
        EXPECT_EQ(session.read_file("stty"), session.read_file("stty.before")) << argument;
        expect_terminal_given_back(session, "stty");
    }
}
