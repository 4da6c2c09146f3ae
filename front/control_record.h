// One record of a message area's MESSAGE.CTL: 128 bytes, integers
// little-endian. Record n starts at byte 128 x n; record 0 is never changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "front/mode_keywords.h"

constexpr std::size_t CTL_RECORD_SIZE = 128;

constexpr unsigned char STATUS_PASSED_OVER = 1;
constexpr unsigned char PRIVACY_PUBLIC = 2;
constexpr unsigned char PRIVACY_PRIVATE = 1;

struct ctl_record {
    unsigned char status;  // STATUS_PASSED_OVER: neither changed nor written
    std::array<unsigned char, 2> msg_number;
    std::array<unsigned char, 115> first_unread_bytes;
    unsigned char privacy;
    std::array<unsigned char, 9> last_unread_bytes;
};
static_assert(sizeof(ctl_record) == CTL_RECORD_SIZE);
static_assert(offsetof(ctl_record, privacy) == 118);

// The message number as the progress line shows it: a signed 16-bit value.
constexpr std::int16_t record_msg_number(const ctl_record& record)
{
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(record.msg_number[0] | (record.msg_number[1] << 8)));
}

// The modes and the stored values run opposite ways.
constexpr unsigned char stored_privacy(std::int16_t mode)
{
    return mode == MODE_PUBLIC ? PRIVACY_PUBLIC : PRIVACY_PRIVATE;
}
