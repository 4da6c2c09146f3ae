#pragma once

// Names that textwin uses inside, defined by hand as a program might: with
// their internal signatures (centered_lead), or as a class whose members a
// linker would merge with the library's (silent_backend).
int console();
int start_tone(unsigned hertz);
int compose_frame();
int centered_lead(int width, int length);

struct silent_backend {
    virtual ~silent_backend() = default;
    virtual void screen_changed() {}
    virtual void flush() {}
    virtual void bell() {}
    virtual void sound(unsigned) {}
    virtual void nosound() {}
    virtual void delay(unsigned milliseconds);
    virtual void finish() {}
};
