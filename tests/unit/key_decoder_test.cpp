#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_decoder.h"

using namespace textwin;

namespace {

// Every key of the bytes, decoded one after another as the keyboard reads
// them when no more bytes are coming.
std::vector<int> codes_of(const std::string& text)
{
    std::vector<unsigned char> bytes(text.begin(), text.end());
    std::vector<int> codes;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const decoded_key key = decode_key(std::span<const unsigned char>(bytes).subspan(at), true);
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

struct key_case {
    const char* what;
    std::string bytes;
    std::vector<int> codes;
};

}  // namespace

TEST(key_decoder, terminal_sequences_become_dos_key_codes)
{
    const std::vector<key_case> cases = {
        {"letters and controls", "aZ\r\t\x03", {'a', 'Z', 13, 9, 3}},
        {"Backspace as DEL and as BS", "\x7f\b", {8, 8}},
        {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {0, 72, 0, 80, 0, 77, 0, 75}},
        {"application-mode arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {0, 72, 0, 80, 0, 77, 0, 75}},
        {"xterm Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF", {0, 71, 0, 79, 0, 71, 0, 79}},
        {"tmux and Linux Home and End", "\x1b[1~\x1b[4~", {0, 71, 0, 79}},
        {"rxvt Home and End", "\x1b[7~\x1b[8~", {0, 71, 0, 79}},
        {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 82, 0, 83, 0, 73, 0, 81}},
        {"vt100 and xterm F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 59, 0, 60, 0, 61, 0, 62}},
        {"Linux console F1 to F5",
         "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
        {"rxvt F1 to F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {0, 59, 0, 60, 0, 61, 0, 62}},
        {"F5 to F12",
         "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68, 0, 133, 0, 134}},
        {"Ctrl with arrows", "\x1b[1;5A\x1b[1;5D\x1b[1;5C", {0, 141, 0, 115, 0, 116}},
        {"Shift, Ctrl and Alt with F keys",
         "\x1b[1;2P\x1b[15;5~\x1b[24;3~\x1bO2Q",
         {0, 84, 0, 98, 0, 140, 0, 85}},
        {"Alt with a letter and a digit",
         "\x1bx\x1b"
         "1",
         {0, 45, 0, 120}},
        {"Shift-Tab", "\x1b[Z", {0, 15}},
        {"keypad in application mode", "\x1bOM\x1bOp\x1bOk", {13, '0', '+'}},
        {"keys the DOS console lacked give nothing", "\x1b[200~x\x1b[>1;2m", {'x'}},
        {"lone Escape", "\x1b", {27}},
        {"two Escapes", "\x1b\x1b", {27, 27}},
        {"Escape before a key that is no Alt key", "\x1b\r", {27, 13}},
        {"a sequence cut short", "\x1b[1;", {27, '[', '1', ';'}},
        {"a sequence broken by a control byte", "\x1b[1\rA", {27, '[', '1', 13, 'A'}},
    };
    for (const key_case& c : cases) {
        EXPECT_EQ(codes_of(c.bytes), c.codes) << c.what;
    }
}

// Until the time for a key's bytes has run out, the start of a sequence is
// waited for rather than taken as Escape.
TEST(key_decoder, waits_for_the_rest_of_a_sequence)
{
    const std::vector<std::string> starts = {"\x1b",  "\x1b[",  "\x1b[1", "\x1b[1;5",
                                             "\x1bO", "\x1b[[", "\x1bO5"};
    for (const std::string& start : starts) {
        const std::vector<unsigned char> bytes(start.begin(), start.end());
        EXPECT_EQ(decode_key(bytes, false).consumed, 0) << start.substr(1);
        EXPECT_EQ(decode_key(bytes, true).consumed, 1) << start.substr(1);
    }
    const std::vector<unsigned char> arrow_then_letter = {0x1b, '[', 'B', 'q'};
    const decoded_key arrow = decode_key(arrow_then_letter, false);
    EXPECT_EQ(arrow.consumed, 3);
    EXPECT_EQ(arrow.count, 2);
    EXPECT_EQ(arrow.codes[1], 80);
}
