#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "console/render/code_page_437.h"

using namespace textwin;

namespace {

// The code point of one UTF-8 character, or -1 when the bytes are not one
// well-formed character.
long decode_one(std::string_view bytes)
{
    // Unsigned, because a lead byte such as 0xE2 would be negative where char is signed, and the
    // comparisons would go wrong.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0u) == 0x80u; };
    if (bytes.size() == 1 && byte(0) < 0x80) {
        return byte(0);
    }
    // Five bits come from the first byte and six from the second: 0xC3 0x87 gives 3 * 64 + 7 =
    // 0xC7.
    if (bytes.size() == 2 && (byte(0) & 0xE0u) == 0xC0u && continuation(1)) {
        const long point = ((byte(0) & 0x1Fu) << 6u) | (byte(1) & 0x3Fu);
        // A smaller value fits in one byte, so this longer spelling is not well formed: 0xC1 0x81
        // would give 0x41.
        return point >= 0x80 ? point : -1;
    }
    // Four, six and six bits: 0xE2 0x94 0x80 gives 0x2000 + 0x500 + 0 = 0x2500.
    if (bytes.size() == 3 && (byte(0) & 0xF0u) == 0xE0u && continuation(1) && continuation(2)) {
        const long point =
            ((byte(0) & 0x0Fu) << 12u) | ((byte(1) & 0x3Fu) << 6u) | (byte(2) & 0x3Fu);
        return point >= 0x800 ? point : -1;
    }
    // Empty input, a stray continuation byte, several characters and four-byte forms end here.
    return -1;
}

}  // namespace

TEST(code_page_437, glyphs_are_the_pc_screen_characters)
{
    struct glyph {
        unsigned char character;
        const char* utf8;
    };
    const glyph glyphs[] = {
        {0, " "},   {1, "☺"},   {7, "•"},   {10, "◙"},       {13, "♪"},  {27, "←"},
        {65, "A"},  {127, "⌂"}, {128, "Ç"}, {158, "₧"},      {176, "░"}, {179, "│"},
        {186, "║"}, {196, "─"}, {201, "╔"}, {205, "═"},      {218, "┌"}, {219, "█"},
        {224, "α"}, {227, "π"}, {254, "■"}, {255, "\u00A0"},
    };
    for (const glyph& g : glyphs) {
        EXPECT_EQ(utf8_glyph(g.character), g.utf8) << "character " << int{g.character};
    }
}

// A control character would be obeyed by the terminal; two characters with
// one glyph would be a slip in the table.
TEST(code_page_437, every_glyph_is_one_printable_character_of_its_own)
{
    std::set<long> seen;
    for (int character = 0; character < 256; ++character) {
        const long point = decode_one(utf8_glyph(static_cast<unsigned char>(character)));
        // Stops the test, since the range checks below mean nothing for -1.
        ASSERT_NE(point, -1) << "character " << character;
        EXPECT_GE(point, 0x20) << "character " << character;
        EXPECT_NE(point, 0x7F) << "character " << character;
        // These are the C1 control characters, which a terminal may obey as well.
        EXPECT_FALSE(point >= 0x80 && point < 0xA0) << "character " << character;
        // Character 0 is shown as a space, the glyph of character 32, so it cannot take part in
        // the uniqueness check.
        if (character != 0) {
            EXPECT_TRUE(seen.insert(point).second) << "character " << character;
        }
    }
}

TEST(code_page_437, ascii_stand_ins_keep_frames_blocks_and_text_readable)
{
    struct stand_in {
        unsigned char character;
        char ascii;
    };
    const stand_in stand_ins[] = {
        {179, '|'}, {186, '|'}, {196, '-'}, {205, '-'}, {201, '+'}, {197, '+'},
        {218, '+'}, {176, '#'}, {178, '#'}, {219, '#'}, {223, '#'}, {254, '#'},
        {0, ' '},   {255, ' '}, {32, ' '},  {65, 'A'},  {126, '~'}, {1, '?'},
        {27, '?'},  {127, '?'}, {128, '?'}, {224, '?'},
    };
    for (const stand_in& s : stand_ins) {
        EXPECT_EQ(ascii_stand_in(s.character), s.ascii) << "character " << int{s.character};
    }
    for (int character = 0; character < 256; ++character) {
        const char ascii = ascii_stand_in(static_cast<unsigned char>(character));
        EXPECT_TRUE(ascii >= 32 && ascii < 127) << "character " << character;
    }
}

// A Latin-1 terminal shows the letters and signs it shares with code page
// 437; the rest as on an ASCII terminal. Each character the keyboard turns
// into code page 437 comes back as the same glyph.
TEST(code_page_437, latin1_shows_what_it_has_and_keys_find_their_character)
{
    const std::pair<unsigned char, char> shown[] = {
        {130, '\xe9'}, {128, '\xc7'}, {225, '\xdf'}, {156, '\xa3'}, {171, '\xbd'},
        {196, '-'},    {219, '#'},    {224, '?'},    {255, ' '},    {65, 'A'},
    };
    for (const auto& [character, latin1] : shown) {
        EXPECT_EQ(latin1_or_stand_in(character), latin1) << "character " << int{character};
    }
    for (int character = 128; character < 256; ++character) {
        const auto byte = static_cast<unsigned char>(character);
        // The way back can only work because no two of these characters share a glyph.
        EXPECT_EQ(code_page_437_character(glyph_code_point(byte)), character);
    }
    EXPECT_EQ(code_page_437_character(U'\u20ac'), -1);
    // An ASCII letter gives -1 although the code page contains it, so this lookup cannot serve for
    // ASCII keys.
    EXPECT_EQ(code_page_437_character(U'a'), -1);
}
