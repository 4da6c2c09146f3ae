/*
 * Checks the two rules that settle a cell's colour: how colour codes are read from a text, and how
 * new colours combine with the attribute a cell already has. trace walks a text piece by piece and
 * writes each piece's kind into a string, so one comparison covers values, kinds and lengths
 * together. The letter test then tries each non-zero byte after two slashes, and the last test
 * works on attribute bytes alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "winlib/cell_colors.h"
#include "winlib/color_markup.h"
#include <textwin/console.h>

using namespace textwin;

namespace {

// The pieces of a text as a readable trace: a character as itself, a slash
// that opened no code as '^', a code as '{' and its colour number, a skipped
// byte as '_'.
std::string trace(const std::string& text, bool markup)
{
    std::string out;
    const char* at = text.c_str();
    // The walk ends only if each piece has a length of at least one and none steps over the
    // closing zero.
    while (*at != '\0') {
        const text_piece piece = read_text_piece(at, markup);
        switch (piece.kind) {
        case text_piece_kind::character:
            out += static_cast<char>(piece.value);
            break;
        case text_piece_kind::no_code_slash:
            out += '^';
            break;
        case text_piece_kind::color_code:
            out += '{' + std::to_string(piece.value);
            break;
        case text_piece_kind::skipped:
            out += '_';
            break;
        }
        // A slash that opens no code moves on by one byte, so in "///Y!" the second and third
        // slash still open the code for yellow: "^{14!".
        at += piece.length;
    }
    return out;
}

}  // namespace

TEST(color_markup, reads_codes_slashes_and_skipped_bytes)
{
    struct markup_case {
        std::string text;
        std::string with_markup;
        std::string plain;
        int visible;
    };
    // In "//y" no colour has that letter, so the first slash is traced as '^' and the second, now
    // alone, as an ordinary character. All three take a cell.
    const std::vector<markup_case> cases = {
        {"//Yab", "{14ab", "//Yab", 2}, {"a//kb//Wc", "a{0b{15c", "a//kb//Wc", 3},
        {"//y", "^/y", "//y", 3},       {"//N", "^/N", "//N", 3},
        {"///Y!", "^{14!", "///Y!", 2}, {"ab//", "ab^/", "ab//", 4},
        {"a/b", "a/b", "a/b", 3},       {"\n\r\a\bx", "____x", "____x", 1},
        {"//\nY", "^/_Y", "//_Y", 3},   {"\xFF\x80", "\xFF\x80", "\xFF\x80", 2},
    };
    for (const markup_case& c : cases) {
        EXPECT_EQ(trace(c.text, true), c.with_markup) << c.text;
        EXPECT_EQ(trace(c.text, false), c.plain) << c.text;
        const std::string pieces = trace(c.text, true);
        // Counts the pieces that take a cell. Digits are left out as parts of colour numbers,
        // which holds only while no text in the table contains a digit, '_' or '{' of its own.
        const auto cells = std::count_if(pieces.begin(), pieces.end(), [](char piece) {
            return piece != '_' && piece != '{' && (piece < '0' || piece > '9');
        });
        EXPECT_EQ(cells, c.visible) << c.text;
    }
}

TEST(color_markup, sixteen_letters_name_the_colours_and_no_other_byte_does)
{
    // Written from the rule, not from the library's own table, so that two
    // letters swapped there show.
    const std::map<unsigned char, int> colour_of_letter = {
        {'k', BLACK},    {'b', BLUE},         {'g', GREEN},      {'c', CYAN},
        {'r', RED},      {'m', MAGENTA},      {'n', BROWN},      {'w', LIGHTGRAY},
        {'K', DARKGRAY}, {'B', LIGHTBLUE},    {'G', LIGHTGREEN}, {'C', LIGHTCYAN},
        {'R', LIGHTRED}, {'M', LIGHTMAGENTA}, {'Y', YELLOW},     {'W', WHITE},
    };
    // Zero would end the text, so the bytes start at 1; the range includes the slash itself and
    // the bytes above 127.
    for (int byte = 1; byte < 256; ++byte) {
        const char code[] = {'/', '/', static_cast<char>(byte), '\0'};
        const text_piece piece = read_text_piece(code, true);
        const auto letter = colour_of_letter.find(static_cast<unsigned char>(byte));
        if (letter != colour_of_letter.end()) {
            EXPECT_EQ(piece.kind, text_piece_kind::color_code) << byte;
            EXPECT_EQ(piece.value, letter->second) << byte;
            EXPECT_EQ(piece.length, 3) << byte;
        } else {
            EXPECT_EQ(piece.kind, text_piece_kind::no_code_slash) << byte;
            EXPECT_EQ(piece.length, 1) << byte;
        }
    }
}

TEST(cell_colors, minus_one_keeps_what_the_cell_has)
{
    struct color_case {
        unsigned char old;
        int background, foreground;
        unsigned char result;
    };
    // 0x9E is blink, background 1 and foreground 14. A new background 4 gives 4 * 16 + 14 = 0x4E,
    // while a new foreground 2 leaves the upper half alone: 0x92.
    const color_case cases[] = {
        {0x9E, -1, -1, 0x9E},  // unchanged, blink included
        {0x9E, 4, -1, 0x4E},   // foreground kept, blink cleared
        {0x9E, -1, 2, 0x92},   // background and blink kept
        {0x9E, 4, 2, 0x42},    // both given, blink clear
        {0x00, 9, 15, 0x1F},   // a background of 9 acts as 1
        {0x00, 12, -1, 0x40},
    };
    for (const color_case& c : cases) {
        EXPECT_EQ(cell_attribute(c.old, c.background, c.foreground), c.result)
            << int{c.old} << " " << c.background << " " << c.foreground;
    }
    // The foreground brings its own blink bit: 15 + 128 is 0x8F, and background 1 adds 0x10.
    EXPECT_EQ(full_attribute(1, 15 + 128), 0x9F);
}
