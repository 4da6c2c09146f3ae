#include "console/frame_keeper.h"

#include <csignal>
#include <pthread.h>

#include <chrono>

#include "console/frame_throttle.h"

namespace textwin {

void frame_keeper::ask()
{
    if (stopping_.load()) {
        return;
    }
    asked_.store(true, std::memory_order_release);
    if (!running_ && !unavailable_) {
        // The thread takes no signal: the program's handlers, and the waits
        // that a signal cuts short, stay on the program's own thread.
        sigset_t all{};
        sigset_t before{};
        sigfillset(&all);
        (void)::pthread_sigmask(SIG_BLOCK, &all, &before);
        // Without a thread (no memory for its stack, no more threads for
        // the user) the program goes on: a held-back change is then drawn
        // at its next console call.
        running_ = ::pthread_create(&thread_, nullptr, run_keeper, this) == 0;
        unavailable_ = !running_;
        (void)::pthread_sigmask(SIG_SETMASK, &before, nullptr);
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
        if (asked_.load(std::memory_order_acquire)) {
            draw_held_back_();
        }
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
