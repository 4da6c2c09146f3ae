// Bytes sixteen at a time, in the compiler's vector type: the lanes in which
// a record's bytes are compared and its privacy byte is set, on every record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

using byte_lane = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t BYTE_LANE_SIZE = sizeof(byte_lane);

inline byte_lane load_lane(const unsigned char* bytes)
{
    byte_lane lane;
    std::memcpy(&lane, bytes, sizeof lane);
    return lane;
}
