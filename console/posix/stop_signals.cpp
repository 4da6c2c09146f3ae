// The stop signals of a program that finishes its current piece of work
// before it ends.
#include <array>
#include <csignal>

#include "console/posix/signal_hand_on.h"
#include "console/posix/stop_signals.h"
#include <textwin/console_control.h>

namespace textwin {

namespace {

volatile std::sig_atomic_t deferring = 0;
volatile std::sig_atomic_t first_stop_signal = 0;

// Those of Linux that are not real-time signals.
constexpr int named_stop_signals[] = {
    SIGINT,    SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// A program that defers the stop signals goes on: a handler of its own
// gets the signal at once.
void note_stop_signal(int signal)
{
    (void)note_deferred_stop_signal(signal);
    hand_on_to_program(signal);
}

// The console's handler of each signal it took. Every signal goes through
// on_taken_signal, which keeps what the signal came with for a handler of
// the program's own.
std::array<void (*)(int), NSIG> console_handlers{};

void on_taken_signal(int signal, siginfo_t* info, void* context)
{
    keep_signal_details(signal, info, context);
    console_handlers[static_cast<std::size_t>(signal)](signal);
}

}  // namespace

void for_each_stop_signal(void (*each)(int signal))
{
    for (const int signal : named_stop_signals) {
        each(signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        each(signal);
    }
}

bool note_deferred_stop_signal(int signal)
{
    if (deferring == 0) {
        return false;
    }
    if (first_stop_signal == 0) {
        first_stop_signal = signal;
    }
    return true;
}

void catch_signal(int signal, void (*handler)(int))
{
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        return;
    }
    note_action_found(signal, current);
    console_handlers[static_cast<std::size_t>(signal)] = handler;
    struct sigaction wanted {};
    wanted.sa_sigaction = on_taken_signal;
    // The program's own reads and writes go on undisturbed; only the waits
    // of delay see the interruption.
    wanted.sa_flags = SA_RESTART | SA_SIGINFO;
    sigfillset(&wanted.sa_mask);
    (void)::sigaction(signal, &wanted, nullptr);
}

}  // namespace textwin

using namespace textwin;

void console_defer_stop_signals()
{
    if (deferring != 0) {
        return;
    }
    deferring = 1;
    for_each_stop_signal([](int signal) { catch_signal(signal, note_stop_signal); });
}

int console_stop_signal()
{
    return first_stop_signal;
}
