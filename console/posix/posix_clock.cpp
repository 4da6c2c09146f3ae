// Time on POSIX: a cheap clock for the frame throttle and the waits of delay.
#include <cerrno>
#include <ctime>

#include "console/platform.h"
#include <textwin/console_control.h>

namespace textwin {

namespace {

constexpr long nanoseconds_per_second = 1'000'000'000;

}  // namespace

std::int64_t coarse_milliseconds()
{
    // The coarse clock is read without a system call; its few milliseconds of
    // grain are fine for a limit of some sixty frames a second.
    timespec now{};
    (void)::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void wait_milliseconds(unsigned milliseconds, void (*on_wake)())
{
    if (console_stop_signal() != 0) {
        return;
    }
    timespec deadline{};
    (void)::clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<std::time_t>(milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000;
    if (deadline.tv_nsec >= nanoseconds_per_second) {
        deadline.tv_nsec -= nanoseconds_per_second;
        ++deadline.tv_sec;
    }
    // A deadline, not a length, so that signals that interrupt the sleep do
    // not make the wait longer or shorter.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        if (console_stop_signal() != 0) {
            return;
        }
        if (on_wake != nullptr) {
            on_wake();
        }
    }
}

}  // namespace textwin
