// The tone generator of a Linux virtual console. Anywhere else (a terminal
// emulator, a remote login) there is none, and the backend rings the bell.
#include "console/platform.h"

#if defined(__linux__)

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The programmable interval timer's input clock; the console takes the tone
// as a divisor of it.
constexpr unsigned long timer_clock_hertz = 1'193'180;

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
    return ::ioctl(STDOUT_FILENO, KIOCSOUND, divisor) == 0;
}

void stop_tone()
{
    if (on_virtual_console()) {
        (void)::ioctl(STDOUT_FILENO, KIOCSOUND, 0UL);
    }
}

#else

bool start_tone(unsigned)
{
    return false;
}

void stop_tone() {}

#endif
