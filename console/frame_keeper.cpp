#include "console/frame_keeper.h"

#include <csignal>
#include <pthread.h>

#include <time.h>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <chrono>

#include "console/render/frame_throttle.h"

namespace textwin {

namespace {

// Lock-free, so that a signal handler may use them. Sequentially
// consistent: the keeper marks its frame begun and then looks whether the
// terminal is lent; a handler marks it lent and then looks whether a frame
// is under way. One of the two always sees the other.
std::atomic<bool> terminal_lent = false;
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int lent_wait_steps = 1000;  // of a millisecond each

// The keeper's half of an asymmetric fence: every thread of the process
// runs a full memory barrier before the call returns, so a program that only
// keeps its compiler from reordering its mark and its look is ordered as if
// it had fenced itself. The keeper pays once a frame, instead of the program
// once a console call.
#if defined(__linux__)
bool register_keeper_fence()
{
    return ::syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

bool keeper_fence()
{
    return ::syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
}
#else
// Elsewhere both sides fence themselves.
bool register_keeper_fence()
{
    return false;
}

bool keeper_fence()
{
    return false;
}
#endif

}  // namespace

std::atomic<bool> frame_under_way = false;

void frame_keeper::wait_for_frame()
{
    const std::lock_guard<std::mutex> frame_drawn(drawing_);
}

void frame_keeper::begin_fenced_operation()
{
    operation_open_.store(true);
    if (frame_under_way.load()) {
        wait_for_frame();
    }
}

void lend_terminal_to_handler()
{
    terminal_lent.store(true);
    const timespec step{0, 1'000'000};
    for (int i = 0; i < lent_wait_steps && frame_under_way.load(); ++i) {
        (void)::nanosleep(&step, nullptr);
    }
}

void take_terminal_from_handler()
{
    terminal_lent.store(false);
}

void frame_keeper::ask()
{
    if (stopping_.load()) {
        return;
    }
    asked_.store(true, std::memory_order_release);
    if (!running_ && !unavailable_) {
        // Set before the thread starts, which then reads it; a kernel
        // without the fence (or a filter that refuses it) leaves the
        // program's marks fenced.
        keeper_fences_.store(register_keeper_fence(), std::memory_order_relaxed);
#ifndef _WIN32
        // The thread takes no signal: the program's handlers, and the waits
        // that a signal cuts short, stay on the program's own thread.
        sigset_t all{};
        sigset_t before{};
        sigfillset(&all);
        (void)::pthread_sigmask(SIG_BLOCK, &all, &before);
#endif
        // Without a thread (no memory for its stack, no more threads for
        // the user) the program goes on: a held-back change is then drawn
        // at its next console call.
        running_ = ::pthread_create(&thread_, nullptr, run_keeper, this) == 0;
        unavailable_ = !running_;
#ifndef _WIN32
        (void)::pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
    }
    asked_.notify_one();
}

void* frame_keeper::run_keeper(void* keeper)
{
    static_cast<frame_keeper*>(keeper)->keep();
    return nullptr;
}

void frame_keeper::keep()
{
    for (;;) {
        // A stop that comes while a frame is drawn sets the ask that the
        // frame's end then clears: looked at under the lock the stop is set
        // under, either the stop is seen here or its ask comes after the
        // clearing and ends the wait.
        {
            const std::lock_guard<std::mutex> lock(pause_);
            if (stopping_.load()) {
                return;
            }
        }
        asked_.wait(false, std::memory_order_acquire);
        if (stopping_.load()) {
            return;
        }
        // A frame came at most one interval before the change that asked.
        // The wait ends early when the keeper is stopped, so that the end of
        // a program does not wait out the interval.
        {
            std::unique_lock<std::mutex> lock(pause_);
            (void)wake_.wait_for(lock, std::chrono::milliseconds(frame_interval_milliseconds),
                                 [this] { return stopping_.load(); });
        }
        const std::lock_guard<std::mutex> guard(drawing_);
        if (stopping_.load()) {
            return;
        }
        if (!asked_.load(std::memory_order_acquire)) {
            continue;  // the program drew it
        }
        // The program may be in the middle of an operation, or the terminal
        // lent to a handler: the frame waits another interval. Meanwhile the
        // program's own frames show its changes.
        frame_under_way.store(true);
        // A fence that fails leaves the program's mark unseen: the frame
        // then waits, as for an operation under way.
        const bool fenced = !keeper_fences_.load(std::memory_order_relaxed) || keeper_fence();
        if (!fenced || operation_open_.load() || terminal_lent.load()) {
            frame_under_way.store(false);
            continue;
        }
        keeper_drawing_ = true;
        draw_held_back_();
        keeper_drawing_ = false;
        asked_.store(false, std::memory_order_release);
        frame_under_way.store(false);
    }
}

void frame_keeper::stop()
{
    if (!running_) {
        stopping_.store(true);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(pause_);
        stopping_.store(true);
    }
    wake_.notify_one();
    asked_.store(true);
    asked_.notify_one();
    (void)::pthread_join(thread_, nullptr);
    running_ = false;
}

void frame_keeper::leave_in_child()
{
    stopping_.store(true);
    running_ = false;
}

}  // namespace textwin
