// The mode keywords of the command line and the modes they select.
#pragma once

#include <cstdint>

constexpr std::int16_t MODE_PUBLIC = 1;
constexpr std::int16_t MODE_PRIVATE = 2;

// The mode of the first keyword that the argument begins with, without regard
// to the case of a-z; 0 when it begins with none.
std::int16_t mode_of_keyword(const char* argument);
