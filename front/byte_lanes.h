// Comparing bytes sixteen at a time, in the compiler's vector type: a plain
// loop of words compiles to a slow reduction, and these run on every record.
#pragma once

#include <array>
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

inline bool lane_is_zero(byte_lane lane)
{
    std::array<std::uint64_t, 2> halves{};
    std::memcpy(halves.data(), &lane, sizeof lane);
    return (halves[0] | halves[1]) == 0;
}

// Whether two runs of bytes, a whole number of lanes long, differ anywhere.
inline bool lanes_differ(const unsigned char* left, const unsigned char* right, std::size_t length)
{
    byte_lane difference{};
    for (std::size_t at = 0; at < length; at += BYTE_LANE_SIZE) {
        difference |= load_lane(left + at) ^ load_lane(right + at);
    }
    return !lane_is_zero(difference);
}
