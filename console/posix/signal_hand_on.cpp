/*
 * Keeps, for each signal, the action found in place and later calls it from within the console's
 * handling of that signal. note_action_found fills a slot, keep_signal_details stores what the
 * current delivery brought, and hand_on_to_program joins the two, so both must come before it. The
 * slots are shared between ordinary code and handlers, without locks. The console_ functions at
 * the end let the program keep its signals to itself, or hand the terminal back and take it again.
 */
#include "console/posix/signal_hand_on.h"

#include <array>
#include <cerrno>

#include "console/posix/terminal_platform.h"
#include <textwin/console_control.h>

namespace textwin {

namespace {

struct action_found {
    struct sigaction action;
    volatile std::sig_atomic_t noted;
    volatile std::sig_atomic_t handles;
};

std::array<action_found, NSIG> actions_found{};

// One slot per signal: a handler of one signal may be interrupted by
// another's, never by its own (each blocks every signal while it runs).
struct signal_details {
    siginfo_t* info;
    void* context;
};

std::array<signal_details, NSIG> details{};

bool in_range(int signal)
{
    return signal > 0 && signal < NSIG;
}

bool is_handler(const struct sigaction& action)
{
    // SA_SIGINFO tells which of the two handler members is in use.
    if ((action.sa_flags & SA_SIGINFO) != 0) {
        return action.sa_sigaction != nullptr;
    }
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

volatile std::sig_atomic_t signals_left_alone = 0;

}  // namespace

void note_action_found(int signal, const struct sigaction& found)
{
    if (!in_range(signal)) {
        return;
    }
    action_found& slot = actions_found[static_cast<std::size_t>(signal)];
    if (slot.noted != 0) {
        return;
    }
    // The action goes in before handles is raised, because program_handles looks at that flag
    // alone.
    slot.action = found;
    slot.handles = is_handler(found) ? 1 : 0;
    slot.noted = 1;
}

void keep_signal_details(int signal, siginfo_t* info, void* context)
{
    if (in_range(signal)) {
        details[static_cast<std::size_t>(signal)] = {info, context};
    }
}

bool program_handles(int signal)
{
    return in_range(signal) && actions_found[static_cast<std::size_t>(signal)].handles != 0;
}

void hand_on_to_program(int signal)
{
    if (!program_handles(signal)) {
        return;
    }
    action_found& slot = actions_found[static_cast<std::size_t>(signal)];
    // Cleared before the call, so that a handler that raises the signal again or never returns is
    // still not called twice.
    if ((slot.action.sa_flags & SA_RESETHAND) != 0) {
        slot.handles = 0;
    }
    // The program's handler may set errno; whatever the signal interrupted
    // finds its own again.
    const int saved_errno = errno;
    if ((slot.action.sa_flags & SA_SIGINFO) != 0) {
        const signal_details& given = details[static_cast<std::size_t>(signal)];
        slot.action.sa_sigaction(signal, given.info, given.context);
    } else {
        slot.action.sa_handler(signal);
    }
    errno = saved_errno;
}

}  // namespace textwin

using namespace textwin;

void console_leave_signals()
{
    // Only sets a flag for signals_left_to_program to report; handlers already installed stay as
    // they are.
    signals_left_alone = 1;
}

namespace textwin {

bool signals_left_to_program()
{
    return signals_left_alone != 0;
}

}  // namespace textwin

void console_give_back_terminal()
{
    say_terminal_farewell();
}

void console_take_terminal_again()
{
    resume_terminal_drawing();
}
