// Keys typed into a real terminal reach a program as the DOS console
// delivered them, and nothing typed is echoed.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>

#include <string>
#include <vector>

#include "key_sequences.h"
#include "pane_checks.h"

namespace {

// Starts the key reader in a UTF-8 locale, after the shell's lines given,
// and waits until it asks for keys.
void start_read_keys(tmux_session& session, const std::string& shell_lines = "")
{
    ASSERT_TRUE(session.start(shell_lines + "LC_ALL=C.UTF-8 " + shell_quoted(read_keys_program()) +
                              " 2>stderr\n" + keep_status("status") + report_and_stay));
    ASSERT_TRUE(row_comes_to_show(session, 1, "press keys"));
}

}  // namespace

TEST(keyboard_input, typed_keys_arrive_as_dos_codes_and_are_not_echoed)
{
    tmux_session session(80, 25);
    ASSERT_NO_FATAL_FAILURE(start_read_keys(session));
    struct typed {
        std::vector<std::string> keys;
        std::string codes;  // what row 2 gains
    };
    // Each group is sent at once, so that a key's bytes come together, as
    // from a real keyboard; an Escape alone waits out its time.
    const std::vector<typed> typing = {
        {{"a", "Enter", "BSpace", "Tab"}, "97 13 8 9 "},
        {{"Up", "Down", "Left", "Right"}, "0 72 0 80 0 75 0 77 "},
        {{"Home", "End", "PPage", "NPage", "IC", "DC"}, "0 71 0 79 0 73 0 81 0 82 0 83 "},
        {{"F1", "F2", "F5", "F10", "F11", "F12"}, "0 59 0 60 0 63 0 68 0 133 0 134 "},
        {{"Escape"}, "27 "},
        {{"C-Up", "M-x"}, "0 141 0 45 "},
    };
    for (const typed& group : typing) {
        std::vector<std::string> arguments = {"send-keys"};
        arguments.insert(arguments.end(), group.keys.begin(), group.keys.end());
        (void)session.tmux(arguments);
        ASSERT_TRUE(row_comes_to_show(session, 2, group.codes.substr(0, group.codes.size() - 1)))
            << group.keys.front() << ": row 2 shows " << pane_row(session, 2);
        session.type_keys("n");
        ASSERT_TRUE(row_comes_to_show(session, 2, ""));
    }
    session.type_keys("q");
    ASSERT_TRUE(row_comes_to_show(session, 3, "busy"));
    // Typed while the program is busy: not echoed, and read afterwards.
    session.type_keys("xy");
    ASSERT_TRUE(row_comes_to_show(session, 4, "later 120 121"));
    // A key without Enter after it is seen by kbhit too.
    ASSERT_TRUE(row_comes_to_show(session, 5, "polling"));
    session.type_keys("z");
    ASSERT_TRUE(row_comes_to_show(session, 6, "polled 122"));
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    const std::string screen = pane_text(session, 80, 25);
    EXPECT_EQ(screen.find("xy"), std::string::npos) << screen;
    expect_terminal_given_back(session, "stty");
}

// Every sequence of the decoder's table, sent by tmux as a terminal sends a
// key (its bytes in one write), and then F1 to show that it has been read
// (a key that begins with Escape, so that it cannot be the rest of one). Bytes that raise signals
// are left to the signal tests.
TEST(keyboard_input, every_terminal_sequence_arrives_as_its_dos_codes)
{
    tmux_session session(80, 25);
    ASSERT_NO_FATAL_FAILURE(start_read_keys(session));
    std::vector<key_case> cases = terminal_key_cases();
    cases.insert(cases.end(), typed_character_cases().begin(), typed_character_cases().end());
    for (const key_case& c : cases) {
        if (c.bytes.find_first_of("\x03\x1a\x1cnq") != std::string::npos) {
            continue;
        }
        std::vector<std::string> arguments = {"send-keys", "-H"};
        std::string expected;
        for (const char byte : c.bytes) {
            arguments.push_back(std::to_string(static_cast<unsigned char>(byte)));
        }
        // send-keys -H takes hexadecimal.
        for (std::size_t i = 2; i < arguments.size(); ++i) {
            char hex[4];
            (void)std::snprintf(hex, sizeof hex, "%02x", std::stoi(arguments[i]));
            arguments[i] = hex;
        }
        for (const int code : c.codes) {
            expected += std::to_string(code) + " ";
        }
        (void)session.tmux(arguments);
        session.type_keys("F1");
        EXPECT_TRUE(row_comes_to_show(session, 2, expected + "0 59"))
            << c.what << ": row 2 shows " << pane_row(session, 2);
        session.type_keys("n");
        ASSERT_TRUE(row_comes_to_show(session, 2, ""));
    }
    session.type_keys("q");
}

// Ctrl-C ends the program by its signal, the terminal given back first.
TEST(keyboard_input, ctrl_c_while_waiting_ends_the_program_by_the_signal)
{
    tmux_session session(80, 25);
    // The terminal sends SIGINT to the pane's shell too; its trap keeps it.
    ASSERT_NO_FATAL_FAILURE(start_read_keys(session, "trap : INT\n"));
    session.type_keys("C-c");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "130\n");
    expect_terminal_given_back(session, "stty");
}

// A stop and a continue while the program waits (kill -STOP, then -CONT)
// put the terminal's line editing back; the wait takes raw input again.
TEST(keyboard_input, a_wait_stopped_and_continued_still_reads_single_keys)
{
    tmux_session session(80, 25);
    ASSERT_NO_FATAL_FAILURE(start_read_keys(session));
    ASSERT_TRUE(session.wait_for_file("ready"));
    const pid_t program = std::stoi(session.read_file("ready"));
    ASSERT_TRUE(signal_program(program, SIGSTOP));
    ASSERT_TRUE(signal_program(program, SIGCONT));
    session.type_keys("a");
    EXPECT_TRUE(row_comes_to_show(session, 2, "97")) << pane_row(session, 2);
    session.type_keys("q");
}
