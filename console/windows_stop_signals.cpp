// The Windows console's control events (Ctrl-C, Ctrl-Break, the window
// closed, a logoff or shutdown), taken as the stop signals are on POSIX. The
// system calls the handler on a thread of its own, so what it shares with the
// program is atomic, and a wait is woken through an event object.
#include <windows.h>

#include <atomic>

#include "console/console_control.h"
#include "console/windows_console.h"

namespace {

std::atomic<bool> deferring{false};
std::atomic<int> first_stop_signal{0};
std::atomic<void (*)()> farewell{nullptr};

// Set once a stop has been noted; the waits of delay end on it.
HANDLE stop_noted_event()
{
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

int signal_of_event(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? interrupt_signal : hang_up_signal;
}

BOOL WINAPI on_console_event(DWORD event)
{
    const int signal = signal_of_event(event);
    if (deferring.load()) {
        int none = 0;
        (void)first_stop_signal.compare_exchange_strong(none, signal);
        (void)SetEvent(stop_noted_event());
        if (signal == hang_up_signal) {
            // The system ends the process as soon as this returns: the
            // program ends itself once the current record is done, and this
            // thread goes with it.
            Sleep(INFINITE);
        }
        return TRUE;
    }
    if (void (*const give_back)() = farewell.load(); give_back != nullptr) {
        give_back();
    }
    ExitProcess(static_cast<UINT>(128 + signal));
}

}  // namespace

void watch_console_events()
{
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

void wait_unless_stopped(unsigned milliseconds)
{
    if (first_stop_signal.load() != 0) {
        return;
    }
    (void)WaitForSingleObject(stop_noted_event(), milliseconds);
}

void console_defer_stop_signals()
{
    deferring.store(true);
    watch_console_events();
}

int console_stop_signal()
{
    return first_stop_signal.load();
}
