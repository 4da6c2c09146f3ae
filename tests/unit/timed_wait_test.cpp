/*
 * Checks that wait_milliseconds sleeps its full time while a second thread keeps interrupting it
 * with signals, and that it calls the given callback along the way.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "console/platform.h"

using namespace textwin;

namespace {

int wakes = 0;

void count_wake()
{
    ++wakes;
}

void ignore_signal(int) {}

}  // namespace

// Signals that the program handles and goes on from interrupt the sleep;
// the wait still lasts its whole time.
TEST(timed_wait, lasts_the_full_time_through_signals)
{
    struct sigaction handled {};
    // Without a handler SIGUSR1 would end the process.
    handled.sa_handler = ignore_signal;
    sigemptyset(&handled.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &handled, nullptr), 0);
    // The signal must reach the sleeping thread, not the one that sends it.
    const pthread_t waiter = ::pthread_self();
    std::atomic<bool> waiting = true;
    std::thread interrupter([&] {
        while (waiting) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            (void)::pthread_kill(waiter, SIGUSR1);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    wait_milliseconds(300, count_wake);
    const auto waited = std::chrono::steady_clock::now() - start;
    waiting = false;
    // The thread uses locals by reference, so it has to end before they do.
    interrupter.join();
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_GE(wakes, 1);
}
