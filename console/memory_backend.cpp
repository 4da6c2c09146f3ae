/*
 * Records the console's bell, sound and delay calls in one list, in call order, and draws nothing.
 * A delay is only noted, so it takes no time. The list is shared by the whole program and grows
 * until it is cleared.
 */
#include <vector>

#include "console/console_backend.h"
#include <textwin/console_control.h>

namespace textwin {

namespace {

std::vector<console_event>& recorded_events()
{
    static std::vector<console_event> events;
    return events;
}

struct recording_backend final : console_backend {
    void screen_changed() override {}
    void flush() override {}
    // It shows nothing: a program's count needs writing only when it stops.
    bool frame_wanted() override { return false; }
    void bell() override { recorded_events().push_back({EVENT_BELL, 0}); }
    void sound(unsigned hertz) override { recorded_events().push_back({EVENT_SOUND, hertz}); }
    void nosound() override { recorded_events().push_back({EVENT_NOSOUND, 0}); }
    void delay(unsigned milliseconds) override
    {
        recorded_events().push_back({EVENT_DELAY, milliseconds});
    }
    void finish() override {}
};

}  // namespace

console_backend& memory_backend()
{
    static recording_backend backend;
    return backend;
}

}  // namespace textwin

using namespace textwin;

const console_event* console_recorded_events(size_t* count)
{
    const std::vector<console_event>& events = recorded_events();
    if (count != nullptr) {
        *count = events.size();
    }
    // Points into the list itself, so it holds only until the next event is recorded or the list
    // is cleared.
    return events.data();
}

void console_clear_recorded_events()
{
    recorded_events().clear();
}
