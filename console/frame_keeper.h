// A change that the frame throttle holds back is shown at the next chance;
// a program that then makes no console call for a while (a long piece of
// work, a sleep of its own) would leave it unseen. The keeper is a thread
// that draws such a frame once its time has come.
//
// It never reads the screen while the program changes it. While the keeper
// is asked, a console operation that changes what a frame shows marks
// itself begun (through console()) until the backend has taken its change
// (end_operation); it first waits for a frame the keeper has begun. The
// keeper marks its frame begun, then looks whether an operation is: if so
// it leaves the frame for the next interval (the program's own frames show
// its changes meanwhile). The marks are fenced, so that one of the two
// always sees the other: where the kernel has membarrier the keeper fences
// for both once a frame, and the program's mark is a plain store, since
// every console call makes one; elsewhere both are sequentially
// consistent. The keeper says it is done only
// once its frame is drawn. Nor does it draw while the terminal is lent to
// a handler of the program's own (lend_terminal_to_handler).
//
// Holding a change back costs one relaxed load when the keeper is already
// asked; only the first change held back after a frame wakes the thread.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace textwin {

// Set by the keeper while it draws a frame; lock-free, so that a signal
// handler may look at it.
extern std::atomic<bool> frame_under_way;

class frame_keeper {
public:
    // `draw_held_back` draws the frame; it is called on the keeper's thread
    // with the drawing lock held.
    explicit frame_keeper(void (*draw_held_back)()) : draw_held_back_(draw_held_back) {}
    ~frame_keeper() { stop(); }
    frame_keeper(const frame_keeper&) = delete;
    frame_keeper& operator=(const frame_keeper&) = delete;

    // A change was held back: it is drawn at the first frame interval's end
    // that finds no console operation under way, unless someone draws
    // before. The thread starts at the first call.
    void note_held_back()
    {
        if (!asked_.load(std::memory_order_relaxed)) {
            ask();
        }
    }
    // A change held back waits for the keeper's frame.
    bool holds_back() const { return asked_.load(std::memory_order_relaxed); }
    // Set while the keeper is asked, until its frame is drawn: what a
    // console operation looks at before it begins.
    const std::atomic<bool>& asked() const { return asked_; }
    // The program's thread begins a console operation while the keeper is
    // asked; ends it once the backend has taken the change.
    void begin_operation()
    {
        if (!keeper_fences_.load(std::memory_order_relaxed)) {
            begin_fenced_operation();
            return;
        }
        operation_open_.store(true, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        // Acquire: a frame the keeper has finished is read before the
        // program changes the screen.
        if (frame_under_way.load(std::memory_order_acquire)) {
            wait_for_frame();
        }
    }
    void end_operation() { operation_open_.store(false, std::memory_order_release); }
    // Whoever draws holds this lock, and calls frame_drawn under it before
    // reading the screen. The program's own frame answers the keeper's
    // asking at once; the keeper's answers it when drawn.
    std::mutex& drawing() { return drawing_; }
    void frame_drawn()
    {
        if (!keeper_drawing_) {
            asked_.store(false, std::memory_order_release);
        }
    }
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

    void begin_fenced_operation();
    void wait_for_frame();

    void (*draw_held_back_)();
    std::mutex drawing_;
    std::atomic<bool> operation_open_ = false;
    // The keeper fences for both sides (membarrier): an operation's mark
    // then costs the program no fence of its own.
    std::atomic<bool> keeper_fences_ = false;
    bool keeper_drawing_ = false;  // under the drawing lock: the keeper's own frame
    // The keeper's pause before it draws, which stop cuts short.
    std::mutex pause_;
    std::condition_variable wake_;
    std::atomic<bool> asked_ = false;
    std::atomic<bool> stopping_ = false;
    pthread_t thread_{};
    bool running_ = false;
    bool unavailable_ = false;  // the thread could not be started: none is tried again
};

// Async-signal-safe, for the console's signal handlers: before the terminal
// is given back to a handler of the program's own, or for good. A frame the
// keeper has begun is let finish (for at most a second); none is begun
// until the terminal is taken again.
void lend_terminal_to_handler();
void take_terminal_from_handler();

}  // namespace textwin
