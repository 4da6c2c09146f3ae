// With standard output going to a file the program writes nothing while it
// runs and the final screen once at the end, as plain lines of text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tmux_session.h"

namespace {

// One locale and the exact bytes expected under it; `name` only labels the test.
struct plain_case {
    const char* name;
    const char* locale;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages in place
// of the struct's raw bytes.
void PrintTo(const plain_case& c, std::ostream* out)
{
    *out << c.name;
}

class plain_text_output : public testing::TestWithParam<plain_case> {};

}  // namespace

// Runs the drawing program once per locale and compares its whole output byte for byte, so
// trailing blanks, a missing last newline or a stray escape sequence would each fail the test.
TEST_P(plain_text_output, is_the_final_screen_as_lines)
{
    const plain_case& c = GetParam();
    // A writable array, because mkdtemp replaces the X's in place; the directory's name is read
    // from it afterwards.
    char name[] = "/tmp/msgveil-plain.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string directory = name;
    // The shell does the redirection, so the program's standard output is a regular file and not a
    // terminal. LC_ALL is set for that one command and overrides the other locale variables.
    const program_run run = run_program(
        {"bash", "-c",
         "LC_ALL=" + std::string(c.locale) + " " + shell_quoted(draw_windows_program()) +
             " plain " + shell_quoted(directory) + " > " + shell_quoted(directory + "/output")});
    EXPECT_EQ(run.status, 0);
    std::ifstream file(directory + "/output", std::ios::binary);
    const std::string output((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(output, c.expected);
    // Reached even when the comparisons above fail, since EXPECT_EQ lets the test go on where an
    // ASSERT would return and leave the directory behind.
    std::filesystem::remove_all(directory);
}

// The same screen in both locales: box-drawing characters come out as UTF-8 or as +, - and |. The
// arrow is code page 437's glyph for byte 27, so "[2J" after it must stay visible text and not
// become a clear-screen sequence; in the C locale the arrow turns into a question mark.
INSTANTIATE_TEST_SUITE_P(locales, plain_text_output,
                         testing::Values(plain_case{"utf8", "C.UTF-8",
                                                    "msgveil\n"
                                                    "\n"
                                                    "  indented\n"
                                                    "\n"
                                                    "  ╔════════╗\n"
                                                    "  ║        ║\n"
                                                    "  ╚════════╝\n"
                                                    "\n"
                                                    "C:\\AREA←[2J\n"
                                                    "\n"
                                                    "x\n"},
                                         plain_case{"ascii", "C",
                                                    "msgveil\n"
                                                    "\n"
                                                    "  indented\n"
                                                    "\n"
                                                    "  +--------+\n"
                                                    "  |        |\n"
                                                    "  +--------+\n"
                                                    "\n"
                                                    "C:\\AREA?[2J\n"
                                                    "\n"
                                                    "x\n"}),
                         [](const testing::TestParamInfo<plain_case>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite, so the short name serves here where
                             // "C.UTF-8" could not.
                             return info.param.name;
                         });
