// A change that the frame throttle holds back is shown at the next chance;
// a program that then makes no console call for a while (a long piece of
// work, a sleep of its own) would leave it unseen. The keeper is a thread
// that draws such a frame once its time has come. It reads the screen while
// the program may be writing it: a picture torn that way is mended by the
// next frame, which the write that tore it has asked for.
//
// Holding a change back costs one relaxed load when the keeper is already
// asked; only the first change held back after a frame wakes the thread.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace textwin {

class frame_keeper {
public:
    // `draw_held_back` draws the frame; it is called on the keeper's thread
    // with the drawing lock held.
    explicit frame_keeper(void (*draw_held_back)()) : draw_held_back_(draw_held_back) {}
    ~frame_keeper() { stop(); }
    frame_keeper(const frame_keeper&) = delete;
    frame_keeper& operator=(const frame_keeper&) = delete;

    // A change was held back: it is drawn within one frame interval unless
    // someone draws before. The thread starts at the first call.
    void note_held_back()
    {
        if (!asked_.load(std::memory_order_relaxed)) {
            ask();
        }
    }
    // A change held back waits for the keeper's frame.
    bool holds_back() const { return asked_.load(std::memory_order_relaxed); }
    // Whoever draws holds this lock, and calls frame_drawn under it before
    // reading the screen, so that a change made meanwhile asks again.
    std::mutex& drawing() { return drawing_; }
    void frame_drawn() { asked_.store(false, std::memory_order_relaxed); }
    // Ends the thread; nothing is drawn by it afterwards. Not to be called
    // with the drawing lock held.
    void stop();
    // In a child forked from the process: the thread is not there, and
    // nothing waits for it.
    void leave_in_child();

private:
    void ask();
    void keep();
    static void* run_keeper(void* keeper);

    void (*draw_held_back_)();
    std::mutex drawing_;
    // The keeper's pause before it draws, which stop cuts short.
    std::mutex pause_;
    std::condition_variable wake_;
    std::atomic<bool> asked_ = false;
    std::atomic<bool> stopping_ = false;
    pthread_t thread_{};
    bool running_ = false;
    bool unavailable_ = false;  // the thread could not be started: none is tried again
};

}  // namespace textwin
