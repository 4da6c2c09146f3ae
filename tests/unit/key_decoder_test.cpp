#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/key_decoder.h"
#include "terminal/key_sequences.h"

using namespace textwin;

namespace {

// Every key of the bytes, decoded one after another as the keyboard reads
// them when no more bytes are coming.
std::vector<int> codes_of(const std::string& text, const key_source& source = {})
{
    std::vector<unsigned char> bytes(text.begin(), text.end());
    std::vector<int> codes;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const decoded_key key =
            decode_key(std::span<const unsigned char>(bytes).subspan(at), true, source);
        if (key.consumed <= 0 || static_cast<std::size_t>(key.consumed) > bytes.size() - at) {
            ADD_FAILURE() << "took " << key.consumed << " of " << bytes.size() - at;
            break;
        }
        at += static_cast<std::size_t>(key.consumed);
        for (int i = 0; i < key.count; ++i) {
            codes.push_back(key.codes[static_cast<std::size_t>(i)]);
        }
    }
    return codes;
}

}  // namespace

// The sequences of every terminal family, with their modifiers, each to the
// code the DOS console gave for the key.
TEST(key_decoder, terminal_sequences_become_dos_key_codes)
{
    for (const key_case& c : terminal_key_cases()) {
        EXPECT_EQ(codes_of(c.bytes), c.codes) << c.what;
    }
}

// The Linux console numbers Shift with F1 to F8 as rxvt numbers F3 to F10.
TEST(key_decoder, linux_console_shifted_function_keys)
{
    key_source linux_console;
    linux_console.linux_console = true;
    EXPECT_EQ(codes_of("\x1b[25~\x1b[26~\x1b[34~\x1b[23~\x1b[[A", linux_console),
              (std::vector<int>{0, 84, 0, 85, 0, 91, 0, 133, 0, 59}));
}

// A character typed in the terminal's character set is its code page 437
// byte, one key; one that code page 437 lacks gives nothing.
TEST(key_decoder, typed_characters_become_code_page_437)
{
    key_source utf8;
    utf8.charset = key_charset::utf8;
    key_source latin1;
    latin1.charset = key_charset::latin1;
    for (const key_case& c : typed_character_cases()) {
        EXPECT_EQ(codes_of(c.bytes, utf8), c.codes) << c.what;
    }
    const std::vector<std::pair<key_case, key_source>> cases = {
        {{"Latin-1 letters", "\xe9\xc7\xdf\xa3", {130, 128, 225, 156}}, latin1},
        {{"Latin-1 without a code page 437 glyph", "\xa4\x85z", {'z'}}, latin1},
        {{"bytes as they are", "\xe9\x82", {0xe9, 0x82}}, key_source{}},
    };
    for (const auto& [c, source] : cases) {
        EXPECT_EQ(codes_of(c.bytes, source), c.codes) << c.what;
    }
    // A character's first bytes wait for the rest.
    const std::vector<unsigned char> start = {0xc3};
    EXPECT_EQ(decode_key(start, false, utf8).consumed, 0);
}

// Until the time for a key's bytes has run out, the start of a sequence is
// waited for rather than taken as Escape.
TEST(key_decoder, waits_for_the_rest_of_a_sequence)
{
    const std::vector<std::string> starts = {"\x1b",      "\x1b[",  "\x1b[1", "\x1b[1;5",
                                             "\x1bO",     "\x1b[[", "\x1bO5", "\x1b\x1b",
                                             "\x1b\x1b[", "\x1b[M!"};
    for (const std::string& start : starts) {
        const std::vector<unsigned char> bytes(start.begin(), start.end());
        EXPECT_EQ(decode_key(bytes, false).consumed, 0) << start.substr(1);
        EXPECT_GE(decode_key(bytes, true).consumed, 1) << start.substr(1);
    }
    const std::vector<unsigned char> arrow_then_letter = {0x1b, '[', 'B', 'q'};
    const decoded_key arrow = decode_key(arrow_then_letter, false);
    EXPECT_EQ(arrow.consumed, 3);
    EXPECT_EQ(arrow.count, 2);
    EXPECT_EQ(arrow.codes[1], 80);
}
