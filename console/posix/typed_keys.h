// The keyboard's part in a wait of the terminal backend: keys typed during a
// delay are read as they come, so that each key's bytes stay apart from the
// next key's (an Escape typed before an arrow is not Alt with the arrow).
#pragma once

namespace textwin {

// Waits the time as wait_milliseconds does, reading the keys typed
// meanwhile into the keyboard's buffer.
void wait_taking_keys(unsigned milliseconds, void (*on_wake)());

}  // namespace textwin
