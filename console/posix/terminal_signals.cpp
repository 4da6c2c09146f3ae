// The signals of a program that draws on a terminal. Whatever ends or stops
// the process gives the terminal back first; the handlers only write the
// prepared farewell and call async-signal-safe functions, and a repaint is
// left to the next flush.
#include <array>
#include <cerrno>
#include <csignal>

#include "console/frame_keeper.h"
#include "console/posix/signal_hand_on.h"
#include "console/posix/stop_signals.h"
#include "console/posix/terminal_platform.h"

namespace textwin {

namespace {

volatile std::sig_atomic_t repaint_requested = 0;

// Signals that end the process at once, whether or not the program takes
// the stop signals itself.
constexpr int ending_at_once[] = {SIGQUIT, SIGPIPE, SIGXFSZ};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// What each crash signal did before (a sanitizer's report, or the default
// action with its core dump), so that the crash goes on there.
std::array<struct sigaction, NSIG> crash_actions_before{};

void unblock(int signal)
{
    sigset_t just_this{};
    sigemptyset(&just_this);
    sigaddset(&just_this, signal);
    (void)::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
}

void set_default_action(int signal)
{
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    (void)::sigaction(signal, &default_action, nullptr);
}

void resume_drawing()
{
    take_terminal_from_handler();
    borrow_terminal_settings();
    repaint_requested = 1;
}

// A handler of the program's own gets the signal with the terminal given
// back; when it returns, the program goes on drawing.
bool handed_on(int signal)
{
    if (!program_handles(signal)) {
        return false;
    }
    const int saved_errno = errno;
    say_terminal_farewell();
    hand_on_to_program(signal);
    resume_drawing();
    errno = saved_errno;
    return true;
}

void end_now(int signal)
{
    if (handed_on(signal)) {
        return;
    }
    say_terminal_farewell();
    // The signal's own default action ends the process, so that whoever
    // waits for it sees the usual status.
    set_default_action(signal);
    (void)::raise(signal);
    unblock(signal);
}

void on_stop_signal(int signal)
{
    if (note_deferred_stop_signal(signal)) {
        hand_on_to_program(signal);
        return;
    }
    end_now(signal);
}

void on_terminal_stop(int signal)
{
    if (handed_on(signal)) {
        return;
    }
    const int saved_errno = errno;
    say_terminal_farewell();
    set_default_action(signal);
    (void)::raise(signal);
    unblock(signal);
    // Here the process has been continued, or was never stopped (an
    // orphaned process group ignores the stop).
    catch_signal(signal, on_terminal_stop);
    resume_drawing();
    errno = saved_errno;
}

void on_continue(int signal)
{
    const int saved_errno = errno;
    resume_drawing();
    hand_on_to_program(signal);
    errno = saved_errno;
}

// A child ended (or stopped): whatever it did to the terminal, the console
// puts its settings back, if it holds the terminal still, and draws the
// whole picture at the next frame.
void on_child_change(int signal)
{
    const int saved_errno = errno;
    renew_terminal_settings();
    repaint_requested = 1;
    hand_on_to_program(signal);
    errno = saved_errno;
}

// SIGCHLD is taken only from its default action without SA_NOCLDWAIT, so
// that a program's own choice for its children stays whole.
void watch_children()
{
    struct sigaction current {};
    if (::sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        (current.sa_flags & SA_NOCLDWAIT) == 0) {
        catch_signal(SIGCHLD, on_child_change);
    }
}

void on_size_change(int signal)
{
    repaint_requested = 1;
    hand_on_to_program(signal);
}

void on_crash(int signal, siginfo_t* info, void*)
{
    say_terminal_farewell();
    (void)::sigaction(signal, &crash_actions_before[static_cast<std::size_t>(signal)], nullptr);
    // A fault of the program's own comes again when the handler returns and
    // meets the earlier action; a signal sent by someone is sent again.
    if (info == nullptr || info->si_code <= 0) {
        (void)::raise(signal);
    }
}

// A stack overflow leaves no stack for the handler; it gets one of its own
// unless someone (a sanitizer) gave the process one already.
void provide_signal_stack()
{
    static std::array<char, std::size_t{64} * 1024> signal_stack{};
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) {
        return;
    }
    stack_t ours{};
    ours.ss_sp = signal_stack.data();
    ours.ss_size = signal_stack.size();
    (void)::sigaltstack(&ours, nullptr);
}

void catch_crash(int signal)
{
    struct sigaction& before = crash_actions_before[static_cast<std::size_t>(signal)];
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction wanted {};
    wanted.sa_sigaction = on_crash;
    wanted.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&wanted.sa_mask);
    (void)::sigaction(signal, &wanted, nullptr);
}

}  // namespace

void watch_terminal_signals()
{
    if (signals_left_to_program()) {
        return;
    }
    for_each_stop_signal([](int signal) { catch_signal(signal, on_stop_signal); });
    for (const int signal : ending_at_once) {
        catch_signal(signal, end_now);
    }
    provide_signal_stack();
    for (const int signal : crash_signals) {
        catch_crash(signal);
    }
    catch_signal(SIGTSTP, on_terminal_stop);
    catch_signal(SIGCONT, on_continue);
    catch_signal(SIGWINCH, on_size_change);
    watch_children();
}

void resume_terminal_drawing()
{
    resume_drawing();
}

bool take_repaint_request()
{
    if (repaint_requested == 0) {
        return false;
    }
    repaint_requested = 0;
    return true;
}

}  // namespace textwin
