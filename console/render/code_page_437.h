// How each code page 437 character is shown on a terminal: its glyph in
// UTF-8, or a plain ASCII stand-in where the terminal's character set is not
// UTF-8. Neither ever gives a control character, so no byte of the screen
// can be taken by a terminal as a command.
#pragma once

#include <string>
#include <string_view>

namespace textwin {

// The glyph in UTF-8; 0 is a blank.
std::string_view utf8_glyph(unsigned char character);
// The glyph's code point, always in the Basic Multilingual Plane (one UTF-16
// unit); 0 is a blank.
char16_t glyph_code_point(unsigned char character);
// '+', '-' and '|' for frame lines, '#' for blocks and shades, a blank for
// the blank characters, the character itself for printable ASCII, '?' for
// the rest.
char ascii_stand_in(unsigned char character);

// The Latin-1 byte of the character's glyph where Latin-1 has it (its
// printable part, from 160), otherwise the ASCII stand-in.
char latin1_or_stand_in(unsigned char character);

void append_glyph(std::string& out, unsigned char character, bool utf8);

// How a terminal's character set encodes text.
enum class glyph_encoding : unsigned char { ascii, utf8, latin1 };
void append_glyph(std::string& out, unsigned char character, glyph_encoding encoding);

// The character of code page 437 from 128 up whose glyph is the code point,
// for keys typed as UTF-8 or Latin-1; -1 when there is none.
int code_page_437_character(char32_t code_point);

// Shows as an empty cell: 0, the space and the non-breaking space.
constexpr bool is_blank_character(unsigned char character)
{
    return character == 0 || character == 32 || character == 255;
}

}  // namespace textwin
