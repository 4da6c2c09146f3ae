// A program may change the screen a million times a second; a terminal, the
// more so over a slow link, wants at most some sixty frames. A change that
// comes too soon after a frame is only marked on the screen, and the next
// chance shows it: a later change, a flush, a delay, a sound or the end.
//
// Even the cheap clock costs more than the change that reads it, so a stream
// of fast changes looks at it only every so many changes: twice as many after
// each look that finds the clock where the last one left it, up to
// widest_look_stride; half as many after a look that finds it moved, and
// every change again after a look that finds a frame's time gone by, so that
// a program that slows down is shown soon. A frame is never drawn sooner than
// frame_interval_milliseconds after the last one.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace textwin {

struct frame_throttle {
    // Atomic because a frame keeper's thread may draw and set it while the
    // program's thread asks frame_due.
    std::atomic<std::int64_t> last_frame{INT64_MIN / 2};
    std::int64_t last_look = INT64_MIN / 2;  // when the clock was last read
    unsigned look_stride = 1;                // changes from one look to the next
    unsigned changes_to_look = 1;            // changes left until the next look
};

constexpr std::int64_t frame_interval_milliseconds = 17;
constexpr unsigned widest_look_stride = 64;

inline bool frame_due(const frame_throttle& throttle, std::int64_t now)
{
    return now - throttle.last_frame.load(std::memory_order_relaxed) >= frame_interval_milliseconds;
}

// Notes a look at the clock, which read `now`, and sets when the next is.
inline void note_clock_look(frame_throttle& throttle, std::int64_t now)
{
    const std::int64_t since = now - throttle.last_look;
    if (since == 0) {
        throttle.look_stride = std::min(throttle.look_stride * 2, widest_look_stride);
    } else if (since >= frame_interval_milliseconds) {
        throttle.look_stride = 1;
    } else {
        throttle.look_stride = std::max(throttle.look_stride / 2, 1U);
    }
    throttle.last_look = now;
    throttle.changes_to_look = throttle.look_stride;
}

// For every change of the screen: true when a frame is to be drawn now, with
// the time read in `now`. `clock` is read only at the changes that look.
template <typename clock_reader>
bool change_wants_frame(frame_throttle& throttle, clock_reader clock, std::int64_t& now)
{
    if (--throttle.changes_to_look != 0) {
        return false;
    }
    now = clock();
    note_clock_look(throttle, now);
    return frame_due(throttle, now);
}

}  // namespace textwin
