// Text on its way between the program (UTF-8) and Windows: the line ends of
// files and pipes, and paths as the console's code page 437 screen shows them.
#include <gtest/gtest.h>

#include <string>

#include "console/windows/windows_text.h"

using namespace textwin;

TEST(windows_text, every_line_feed_of_a_file_or_pipe_gets_a_carriage_return_once)
{
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"already\r\nended\r\n", "already\r\nended\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"a lone \r stays\n", "a lone \r stays\r\n"},
        {"", ""},
    };
    for (const auto& entry : cases) {
        bool after_cr = false;
        EXPECT_EQ(with_crlf_line_ends(entry.text, &after_cr), entry.written) << entry.text;
    }
    // A carriage return at the end of one piece goes with the line feed
    // that starts the next.
    bool after_cr = false;
    std::string written = with_crlf_line_ends("end\r", &after_cr);
    written += with_crlf_line_ends("\nnext\n", &after_cr);
    EXPECT_EQ(written, "end\r\nnext\r\n");
}

TEST(windows_text, utf8_goes_to_utf16_and_back_whole)
{
    const std::string text = "C:\\BBS\\\xC3\x81rea \xC3\x91\\\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82"
                             "\xD0\xB0\\\xE4\xBC\x9A\xE8\xAD\xB0\\\xF0\x9F\x93\xAC";
    const std::wstring wide = wide_of_utf8(text);
    EXPECT_EQ(wide, L"C:\\BBS\\\u00C1rea \u00D1\\\u041F\u043E\u0447\u0442\u0430\\\u4F1A\u8B70\\"
                    L"\U0001F4EC");
    EXPECT_EQ(utf8_of_wide(wide), text);
}

TEST(windows_text, the_notice_shows_what_code_page_437_has_and_a_question_mark_for_the_rest)
{
    const struct {
        const char* utf8;
        const char* shown;
    } cases[] = {
        {"C:\\BBS\\AREA1", "C:\\BBS\\AREA1"},
        // É and Ñ are in code page 437, Á is not.
        {"\xC3\x89t\xC3\xA9 \xC3\x91 \xC3\x81rea", "\x90t\x82 \xA5 ?rea"},
        {"\xD0\x9F\xD0\xBE", "??"},
        // Beyond the Basic Multilingual Plane: one character, one mark.
        {"x\xF0\x9F\x93\xACy", "x?y"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(code_page_437_of_utf8(entry.utf8), entry.shown) << entry.utf8;
    }
}
