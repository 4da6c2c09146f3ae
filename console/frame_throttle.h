// A program may change the screen a million times a second; a terminal, the
// more so over a slow link, wants at most some sixty frames. A change that
// comes too soon after a frame is only marked on the screen, and the next
// chance shows it: a later change, a flush, a delay, a sound or the end.
#pragma once

#include <cstdint>

struct frame_throttle {
    std::int64_t last_frame = INT64_MIN / 2;
};

constexpr std::int64_t frame_interval_milliseconds = 17;

inline bool frame_due(const frame_throttle& throttle, std::int64_t now)
{
    return now - throttle.last_frame >= frame_interval_milliseconds;
}
