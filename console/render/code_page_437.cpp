#include "console/render/code_page_437.h"

#include <array>

namespace textwin {

namespace {

// The Unicode code point of each character; 0 is shown as a blank, and the
// control range 1-31 and 127 as the glyphs the PC's screen drew for them.
constexpr std::array<char16_t, 256> code_points = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

// A glyph's UTF-8 bytes, the unused ones zero. A three-byte sequence leaves no room for a
// terminator, so readers must go by the length.
struct encoded_glyph {
    std::array<char, 3> bytes{};
    std::size_t length = 0;
};

// Splits the code point into six-bit groups behind a lead byte that tells the length. 0x00E9 takes
// two bytes, C3 A9, and 0x2592 takes three, E2 96 92; one char16_t never needs a fourth.
constexpr encoded_glyph encode(char16_t point)
{
    encoded_glyph glyph;
    const auto byte = [](unsigned value) { return static_cast<char>(value); };
    if (point < 0x80) {
        glyph.bytes = {byte(point), 0, 0};
        glyph.length = 1;
    } else if (point < 0x800) {
        glyph.bytes = {byte(0xC0u | (point >> 6u)), byte(0x80u | (point & 0x3Fu)), 0};
        glyph.length = 2;
    } else {
        glyph.bytes = {byte(0xE0u | (point >> 12u)), byte(0x80u | ((point >> 6u) & 0x3Fu)),
                       byte(0x80u | (point & 0x3Fu))};
        glyph.length = 3;
    }
    return glyph;
}

constexpr std::array<encoded_glyph, 256> encode_all()
{
    std::array<encoded_glyph, 256> glyphs{};
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        glyphs[i] = encode(code_points[i]);
    }
    return glyphs;
}

constexpr std::array<encoded_glyph, 256> utf8_glyphs = encode_all();

constexpr bool in_range(unsigned char character, int first, int last)
{
    return character >= first && character <= last;
}

// The order of the tests matters: 186, 196 and 205 also lie within 180-218, so they must be tested
// before that range or they would become '+'. 201 passes them and gives '+', 219 gives '#', and 1
// falls through to '?'.
constexpr char stand_in_for(unsigned char character)
{
    if (is_blank_character(character)) {
        return ' ';
    }
    if (in_range(character, 32, 126)) {
        return static_cast<char>(character);
    }
    if (character == 179 || character == 186) {
        return '|';
    }
    if (character == 196 || character == 205) {
        return '-';
    }
    if (in_range(character, 180, 218)) {
        return '+';
    }
    if (in_range(character, 176, 178) || in_range(character, 219, 223) || character == 254) {
        return '#';
    }
    return '?';
}

constexpr std::array<char, 256> stand_ins_for_all()
{
    std::array<char, 256> stand_ins{};
    // The index is wider than unsigned char, which would wrap from 255 to 0 and never end the
    // loop.
    for (std::size_t i = 0; i < stand_ins.size(); ++i) {
        stand_ins[i] = stand_in_for(static_cast<unsigned char>(i));
    }
    return stand_ins;
}

constexpr std::array<char, 256> ascii_stand_ins = stand_ins_for_all();

}  // namespace

// The view points into the static table, so it stays valid after the call and needs no copy.
std::string_view utf8_glyph(unsigned char character)
{
    const encoded_glyph& glyph = utf8_glyphs[character];
    return {glyph.bytes.data(), glyph.length};
}

char16_t glyph_code_point(unsigned char character)
{
    return code_points[character];
}

char ascii_stand_in(unsigned char character)
{
    return ascii_stand_ins[character];
}

void append_glyph(std::string& out, unsigned char character, bool utf8)
{
    if (utf8) {
        out += utf8_glyph(character);
    } else {
        out += ascii_stand_in(character);
    }
}

char latin1_or_stand_in(unsigned char character)
{
    const char16_t point = code_points[character];
    // 130 has the point 0xE9 and gives that byte; 176 has 0x2591, beyond Latin-1, and gives '#'.
    // 255 has 0xA0, which is in the range, but the blank test sends it on to a plain space.
    if (character >= 128 && point >= 0xA0 && point <= 0xFF && !is_blank_character(character)) {
        return static_cast<char>(point);
    }
    return ascii_stand_in(character);
}

void append_glyph(std::string& out, unsigned char character, glyph_encoding encoding)
{
    // ASCII leaves the switch and shares the last line with any value outside the enumeration.
    switch (encoding) {
    case glyph_encoding::utf8:
        out += utf8_glyph(character);
        return;
    case glyph_encoding::latin1:
        out += latin1_or_stand_in(character);
        return;
    case glyph_encoding::ascii:
        break;
    }
    out += ascii_stand_in(character);
}

// The table holds no point below 0x80 from 128 up, so the early return only spares the search.
// 0xE9 finds 130; 0x263A stands only at 1, below the start of the search, and gives -1.
int code_page_437_character(char32_t code_point)
{
    if (code_point < 0x80) {
        return -1;
    }
    for (std::size_t character = 128; character < code_points.size(); ++character) {
        if (code_points[character] == code_point) {
            return static_cast<int>(character);
        }
    }
    return -1;
}

}  // namespace textwin
