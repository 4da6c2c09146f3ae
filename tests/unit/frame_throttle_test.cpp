// The frame throttle over a clock the test moves: at most one frame per
// interval, few looks at the clock while changes come fast, and a program
// that slows down shown again within a bounded number of changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/render/frame_throttle.h"

using namespace textwin;

namespace {

struct run {
    std::vector<std::int64_t> frames;  // times of the frames drawn
    long looks = 0;
};

// Runs `changes` changes, the clock moving by `step` milliseconds every
// `per` changes from `start`.
void change_many(frame_throttle& throttle, run& seen, long changes, long per, std::int64_t step,
                 std::int64_t& clock)
{
    for (long change = 0; change < changes; ++change) {
        if (change % per == 0) {
            clock += step;
        }
        std::int64_t now = 0;
        if (change_wants_frame(
                throttle,
                [&] {
                    ++seen.looks;
                    return clock;
                },
                now)) {
            throttle.last_frame = now;
            seen.frames.push_back(now);
        }
    }
}

}  // namespace

TEST(frame_throttle, fast_changes_look_seldom_and_keep_the_frame_limit)
{
    frame_throttle throttle;
    run seen;
    std::int64_t clock = 1000;
    // A million changes a second on a clock of 4 ms grain: 4000 a tick.
    change_many(throttle, seen, 1'000'000, 4000, 4, clock);
    EXPECT_LE(seen.looks, 1'000'000 / widest_look_stride + 300);
    // A second of them: on this grain a frame every 20 ms.
    ASSERT_GE(seen.frames.size(), 45U);
    for (std::size_t i = 1; i < seen.frames.size(); ++i) {
        EXPECT_GE(seen.frames[i] - seen.frames[i - 1], frame_interval_milliseconds);
        // Fast changes are shown within a tick of their frame falling due.
        EXPECT_LE(seen.frames[i] - seen.frames[i - 1], frame_interval_milliseconds + 4);
    }
}

TEST(frame_throttle, slow_changes_after_fast_ones_are_shown_again_soon)
{
    frame_throttle throttle;
    run fast;
    std::int64_t clock = 1000;
    change_many(throttle, fast, 100'000, 4000, 4, clock);
    // Then a change every 50 ms: at most one stride of them goes unlooked at,
    // and from then on every one is drawn.
    run slow;
    change_many(throttle, slow, 200, 1, 50, clock);
    ASSERT_FALSE(slow.frames.empty());
    EXPECT_LE(slow.frames.front() - std::int64_t{1000 + 100'000 / 4000 * 4},
              static_cast<std::int64_t>(widest_look_stride) * 50);
    EXPECT_GE(slow.frames.size(), 200U - widest_look_stride);
    EXPECT_EQ(slow.frames.back(), clock);
}

TEST(frame_throttle, changes_of_middling_speed_are_shown_within_a_few_milliseconds)
{
    // One change every millisecond on a clock of 4 ms grain: the stride stays
    // near a tick, so no frame comes much later than the limit allows.
    frame_throttle throttle;
    run seen;
    std::int64_t clock = 1000;
    change_many(throttle, seen, 4000, 4, 4, clock);
    ASSERT_GE(seen.frames.size(), 150U);
    for (std::size_t i = 1; i < seen.frames.size(); ++i) {
        EXPECT_GE(seen.frames[i] - seen.frames[i - 1], frame_interval_milliseconds);
        EXPECT_LE(seen.frames[i] - seen.frames[i - 1], frame_interval_milliseconds + 12);
    }
}
