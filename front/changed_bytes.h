// Which bytes of a record differ between two copies of it, as a bit mask:
// sixteen bytes compared at once, and the result gathered in one step per
// lane (a compare and a movemask where the processor has them).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "front/byte_lanes.h"
#include "front/control_record.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bit n of word n / 64 is set when byte n differs.
struct changed_bytes {
    std::array<std::uint64_t, CTL_RECORD_SIZE / 64> words;
};

// The bits of the bytes of one lane that differ, byte 0 in bit 0.
inline std::uint64_t lane_differences(const unsigned char* before, const unsigned char* after)
{
#if defined(__SSE2__)
    const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before));
    const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(after));
    return ~static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(left, right))) & 0xFFFFU;
#else
    std::uint64_t bits = 0;
    for (std::size_t at = 0; at < BYTE_LANE_SIZE; ++at) {
        bits |= static_cast<std::uint64_t>(before[at] != after[at]) << at;
    }
    return bits;
#endif
}

inline changed_bytes find_changed_bytes(const unsigned char* before, const unsigned char* after)
{
    changed_bytes changes{};
    for (std::size_t lane = 0; lane < CTL_RECORD_SIZE; lane += BYTE_LANE_SIZE) {
        changes.words[lane / 64] |= lane_differences(before + lane, after + lane) << (lane % 64);
    }
    return changes;
}

inline bool any_changed(const changed_bytes& changes)
{
    return (changes.words[0] | changes.words[1]) != 0;
}

// Apart from the screen's walk of the same name, which walks cells.
namespace changed_bytes_walk {

// Calls run(first, length) for each run of adjacent changed bytes, in
// ascending order; stops at the first call that returns false, and returns
// what the last call returned (true when there was none).
template <typename each_run> bool for_each_changed_run(const changed_bytes& changes, each_run run)
{
    std::array<std::uint64_t, 2> words = changes.words;
    for (std::size_t word = 0; word < words.size(); ++word) {
        while (words[word] != 0) {
            const auto first = static_cast<std::size_t>(std::countr_zero(words[word]));
            // A run may go on into the next word.
            std::size_t length = static_cast<std::size_t>(std::countr_one(words[word] >> first));
            words[word] &= first + length >= 64 ? 0 : ~std::uint64_t{0} << (first + length);
            if (first + length == 64 && word + 1 < words.size()) {
                const auto more = static_cast<std::size_t>(std::countr_one(words[word + 1]));
                words[word + 1] &= more >= 64 ? 0 : ~std::uint64_t{0} << more;
                length += more;
            }
            if (!run(word * 64 + first, length)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace changed_bytes_walk

// Stores the changed bytes of `after` into `destination`, byte by byte, so
// that bytes that did not change are never written.
inline void store_changed_bytes(unsigned char* destination, const unsigned char* after,
                                const changed_bytes& changes)
{
    for (std::size_t word = 0; word < changes.words.size(); ++word) {
        for (std::uint64_t bits = changes.words[word]; bits != 0; bits &= bits - 1) {
            const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            destination[at] = after[at];
        }
    }
}
