// The tone generator of a Linux virtual console. Anywhere else (a terminal
// emulator, a remote login) there is none, and the backend rings the bell.
#include "console/posix/terminal_platform.h"

#if defined(__linux__)

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

namespace textwin {

namespace {

// The programmable interval timer's input clock; the console takes the tone
// as a divisor of it.
constexpr unsigned long timer_clock_hertz = 1'193'180;

// So that stopping is async-signal-safe: a handler never asks the console.
volatile std::sig_atomic_t tone_playing = 0;

bool on_virtual_console()
{
    static const bool answer = [] {
        int mode = 0;
        return ::ioctl(STDOUT_FILENO, KDGETMODE, &mode) == 0;
    }();
    return answer;
}

}  // namespace

bool start_tone(unsigned hertz)
{
    if (!on_virtual_console() || hertz == 0) {
        return false;
    }
    const unsigned long divisor = hertz > timer_clock_hertz ? 1 : timer_clock_hertz / hertz;
    if (::ioctl(STDOUT_FILENO, KIOCSOUND, divisor) != 0) {
        return false;
    }
    tone_playing = 1;
    return true;
}

void stop_tone()
{
    if (tone_playing != 0) {
        (void)::ioctl(STDOUT_FILENO, KIOCSOUND, 0UL);
        tone_playing = 0;
    }
}

}  // namespace textwin

#else

namespace textwin {

bool start_tone(unsigned)
{
    return false;
}

void stop_tone() {}

}  // namespace textwin

#endif
