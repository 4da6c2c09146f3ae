// Where an area's control file is: the area directory as typed, a "/" unless
// it already ends in one, and "MESSAGE.CTL". On Windows either "\" or "/"
// may end the directory, the one the path uses last is added (else "\"), and
// a bare drive letter ("C:") takes the name directly.
#pragma once

#include <array>
#include <cstddef>

constexpr std::size_t AREA_PATH_LIMIT = 85;  // characters
// Up to four bytes a character in UTF-8; the buffer adds a NUL.
constexpr std::size_t AREA_PATH_BYTES = AREA_PATH_LIMIT * 4;
constexpr std::size_t CONTROL_PATH_SIZE = AREA_PATH_BYTES + 16;
constexpr char CONTROL_FILE_NAME[] = "MESSAGE.CTL";

using area_path_buffer = std::array<char, AREA_PATH_BYTES + 1>;
using control_path_buffer = std::array<char, CONTROL_PATH_SIZE>;

// An area path of at most AREA_PATH_LIMIT characters always fits; a longer
// one is cut to the buffer.
void build_control_path(const char* area_path, control_path_buffer& control_path);
