// Numbers in the terminal's escape sequences.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace textwin {

// Appends the decimal digits of a number from 0 up.
inline void append_number(std::string& out, int number)
{
    std::array<char, 12> digits{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && count < digits.size());
    while (count > 0) {
        out += digits[--count];
    }
}

}  // namespace textwin
