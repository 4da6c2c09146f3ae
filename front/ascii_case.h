// Letters compared the way DOS compares them: only a-z and A-Z are taken as
// one another; every other byte, 128-255 included, must match exactly.
#pragma once

#include <cstddef>

constexpr unsigned char ascii_upper(unsigned char character)
{
    return character >= 'a' && character <= 'z' ? static_cast<unsigned char>(character - 32)
                                                : character;
}

// As strnicmp: the first `length` bytes of both texts, stopping at a NUL of
// either. True when they are equal without regard to the case of a-z.
constexpr bool equal_ignoring_ascii_case(const char* left, const char* right, std::size_t length)
{
    for (std::size_t at = 0; at < length; ++at) {
        const auto left_character = static_cast<unsigned char>(left[at]);
        const auto right_character = static_cast<unsigned char>(right[at]);
        if (ascii_upper(left_character) != ascii_upper(right_character)) {
            return false;
        }
        if (left_character == '\0') {
            return true;
        }
    }
    return true;
}
