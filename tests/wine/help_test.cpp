// msgveil.exe's help under wine: in Windows' terms, every line ended as
// Windows ends them.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "wine_program.h"

// Runs the program once with --help and searches its output for plain pieces of text: Windows
// terms that must be there and POSIX ones that must not. It also checks that each line feed
// follows a carriage return.
TEST(wine_help, the_help_speaks_of_windows_things)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    for (const char* asked : {"--help"}) {
        const program_run run = run_program(under_wine({asked}));
        EXPECT_EQ(run.status, 0) << asked;
        EXPECT_EQ(run.error_output, "") << asked;
        const std::string& text = run.output;
        EXPECT_TRUE(text.starts_with("usage: msgveil MODE AREA-FOLDER...\r\n")) << text;
        // The space after "man" lets words such as "many" and "command" pass.
        for (const char* unix_word : {"man ", "128+N", "signal", "directory"}) {
            EXPECT_EQ(text.find(unix_word), std::string::npos) << asked << ": " << unix_word;
        }
        for (const char* windows_word :
             {"ERRORLEVEL", "Ctrl-C", "/?", "console window", "several areas"}) {
            EXPECT_NE(text.find(windows_word), std::string::npos) << asked << ": " << windows_word;
        }
        // Stops at the first bare line feed and tells its offset.
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 1)) {
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << asked << ": " << at;
        }
    }
}
