// After the program has ended the console: the screen goes on in memory,
// nothing is shown, and a delay still waits.
#include "console/console_backend.h"
#include "console/platform.h"

namespace {

struct ended_backend_type final : console_backend {
    void screen_changed() override {}
    void flush() override {}
    void bell() override {}
    void sound(unsigned) override {}
    void nosound() override {}
    void delay(unsigned milliseconds) override { wait_milliseconds(milliseconds, nullptr); }
    void finish() override {}
};

}  // namespace

console_backend& ended_backend()
{
    static ended_backend_type backend;
    return backend;
}
