// What shows the console's in-memory screen to the outside world. The core
// keeps the screen; a backend only learns that it changed and decides when
// and how to show it, and performs the speaker and timer services.
#pragma once

namespace textwin {

struct console_backend {
    virtual ~console_backend() = default;
    // Cells, the cursor or its shape changed since the last call.
    virtual void screen_changed() = 0;
    // Bring whatever shows the screen up to date now.
    virtual void flush() = 0;
    // Show the whole screen anew, whatever the outside world did to what
    // showed it.
    virtual void redraw() { flush(); }
    // Whether a change made now would be shown now (console_frame_wanted).
    // Unless a backend knows better, every change may be.
    virtual bool frame_wanted() { return true; }
    virtual void bell() = 0;
    virtual void sound(unsigned hertz) = 0;
    virtual void nosound() = 0;
    virtual void delay(unsigned milliseconds) = 0;
    // The process is ending: show the last picture and give back what was
    // borrowed from the outside world.
    virtual void finish() = 0;
    // After finish: the cursor to the start of a line of its own below the
    // picture, for text that follows the program's on the terminal.
    virtual void step_below_picture() {}
};

// Shows nothing while the program runs and has no speaker; a delay still
// waits. A backend that shows the screen only at the end derives from it.
struct silent_backend : console_backend {
    void screen_changed() override {}
    void flush() override {}
    bool frame_wanted() override { return false; }
    void bell() override {}
    void sound(unsigned) override {}
    void nosound() override {}
    void delay(unsigned milliseconds) override;
    void finish() override {}
};

// The backend that records speaker and timer calls and shows nothing.
console_backend& memory_backend();
// Shows the screen on the terminal that standard output is.
console_backend& terminal_backend();
// Writes the final screen to standard output as plain text at the end.
console_backend& plain_text_backend();
// Shows nothing, performs only the waits: the console after console_end.
console_backend& ended_backend();

}  // namespace textwin
