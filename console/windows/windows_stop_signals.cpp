// The Windows console's control events (Ctrl-C, Ctrl-Break, the window
// closed, a logoff or shutdown), taken as the stop signals are on POSIX. The
// system calls the handler on a thread of its own, so what it shares with the
// program is atomic, and a wait is woken through an event object.
#include <windows.h>

#include <atomic>

#include "console/windows/windows_console.h"
#include <textwin/console_control.h>

namespace textwin {

namespace {

std::atomic<bool> deferring{false};
std::atomic<bool> left_to_program{false};
std::atomic<int> first_stop_signal{0};
std::atomic<void (*)()> farewell{nullptr};

// Set once a stop has been noted; the waits of delay end on it.
HANDLE stop_noted_event()
{
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

// Session 0 is the services' own: no user logs on to it.
bool in_services_session()
{
    DWORD session = 0;
    return ProcessIdToSessionId(GetCurrentProcessId(), &session) != 0 && session == 0;
}

BOOL WINAPI on_console_event(DWORD event)
{
    return answer_console_event(event, in_services_session());
}

}  // namespace

console_event_action action_of_console_event(unsigned long event, bool services_session)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return {interrupt_signal, false};
    case CTRL_LOGOFF_EVENT:
        return {services_session ? 0 : hang_up_signal, false};
    default:  // the window closed, a shutdown
        return {hang_up_signal, true};
    }
}

int answer_console_event(unsigned long event, bool services_session)
{
    const console_event_action action = action_of_console_event(event, services_session);
    if (action.stop_signal == 0) {
        // Taken, so that the system's own handler does not end the process.
        return TRUE;
    }
    if (deferring.load()) {
        int none = 0;
        (void)first_stop_signal.compare_exchange_strong(none, action.stop_signal);
        (void)SetEvent(stop_noted_event());
        if (action.ended_on_return) {
            // The program ends itself once the current record is done, and
            // this thread goes with it.
            Sleep(INFINITE);
        }
        return TRUE;
    }
    if (void (*const give_back)() = farewell.load(); give_back != nullptr) {
        give_back();
    }
    ExitProcess(static_cast<UINT>(128 + action.stop_signal));
}

void watch_console_events()
{
    if (left_to_program.load()) {
        return;
    }
    static const bool watching = [] {
        (void)stop_noted_event();
        return SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
    }();
    (void)watching;
}

void set_console_farewell(void (*farewell_now)())
{
    farewell.store(farewell_now);
}

void* stop_noted_handle()
{
    return stop_noted_event();
}

void wait_unless_stopped(unsigned milliseconds)
{
    if (first_stop_signal.load() != 0) {
        return;
    }
    (void)WaitForSingleObject(stop_noted_event(), milliseconds);
}

}  // namespace textwin

using namespace textwin;

void console_defer_stop_signals()
{
    deferring.store(true);
    watch_console_events();
}

int console_stop_signal()
{
    return first_stop_signal.load();
}

// The program takes the console's events itself: no handler of the
// console's, before or after it starts.
void console_leave_signals()
{
    left_to_program.store(true);
    (void)SetConsoleCtrlHandler(on_console_event, FALSE);
}

void console_give_back_terminal()
{
    give_back_console_window();
}

void console_take_terminal_again()
{
    take_console_window_again();
}
