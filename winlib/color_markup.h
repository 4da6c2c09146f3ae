// The in-line colour markup: two slashes and one of sixteen letters switch
// the foreground of what follows. Line feed, carriage return, bell and
// backspace take no cell anywhere in a text. Every writer that understands
// markup reads its text through read_text_piece, so the rule lives here once.
#pragma once

#include <array>
#include <cstddef>

namespace textwin {

enum class text_piece_kind {
    character,      // takes one cell
    no_code_slash,  // the first of two slashes that open no code; takes one cell
    color_code,     // "//" and a letter; takes no cell
    skipped,        // 7, 8, 10 or 13; takes no cell
};

struct text_piece {
    text_piece_kind kind;
    unsigned char value;  // the character, or the colour number of a code
    int length;           // bytes of the text that the piece covers
};

// The letters of the colour codes, indexed by colour number.
constexpr std::array<char, 16> markup_letters = {'k', 'b', 'g', 'c', 'r', 'm', 'n', 'w',
                                                 'K', 'B', 'G', 'C', 'R', 'M', 'Y', 'W'};

constexpr std::array<int, 256> make_code_colors()
{
    std::array<int, 256> colors{};
    colors.fill(-1);
    for (std::size_t color = 0; color < markup_letters.size(); ++color) {
        colors[static_cast<unsigned char>(markup_letters[color])] = static_cast<int>(color);
    }
    return colors;
}

// Byte to colour number, or -1 for a byte that is no code letter. A table,
// because every byte after a slash pair is looked up.
constexpr std::array<int, 256> code_colors = make_code_colors();

constexpr bool is_skipped_byte(unsigned char byte)
{
    return byte == 10 || byte == 13 || byte == 7 || byte == 8;
}

// The piece that begins at `text`, which points at a byte other than NUL.
// Without markup every byte but the skipped ones is a character.
constexpr text_piece read_text_piece(const char* text, bool markup)
{
    const auto byte = static_cast<unsigned char>(text[0]);
    if (is_skipped_byte(byte)) {
        return {text_piece_kind::skipped, byte, 1};
    }
    if (markup && byte == '/' && text[1] == '/') {
        const int color = code_colors[static_cast<unsigned char>(text[2])];
        if (color >= 0) {
            return {text_piece_kind::color_code, static_cast<unsigned char>(color), 3};
        }
        // Reading goes on at the second slash, which may open a code itself.
        return {text_piece_kind::no_code_slash, byte, 1};
    }
    return {text_piece_kind::character, byte, 1};
}

constexpr bool takes_cell(const text_piece& piece)
{
    return piece.kind == text_piece_kind::character || piece.kind == text_piece_kind::no_code_slash;
}

}  // namespace textwin
