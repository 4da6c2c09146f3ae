// The backend that shows nothing, and the console on it after the program has
// ended the console: the screen goes on in memory, nothing is shown, and a
// delay still waits.
#include "console/console_backend.h"
#include "console/platform.h"

namespace textwin {

void silent_backend::delay(unsigned milliseconds)
{
    wait_milliseconds(milliseconds, nullptr);
}

console_backend& ended_backend()
{
    static silent_backend backend;
    return backend;
}

}  // namespace textwin
