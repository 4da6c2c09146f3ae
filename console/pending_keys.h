// The codes the DOS console has in hand before it reads the keyboard again,
// the same on every system: one that ungetch pushed back, which comes first,
// then the rest of the key being delivered (an extended key's scan code
// comes at the call after its 0, and a key the keyboard repeated comes again
// as often as it was repeated).
#pragma once

#include <array>
#include <cstdio>

#include "console/key_decoder.h"

namespace textwin {

struct pending_keys {
    std::array<unsigned char, 2> codes{};
    int codes_length = 0;
    int codes_taken = 0;
    // How many times more the key's codes come once they are taken.
    int repeats = 0;
    int pushed_back = EOF;
};

// Whether getch has a code without reading the keyboard.
bool has_pending_code(const pending_keys& keys);
// The next code in hand; has_pending_code must hold.
int take_pending_code(pending_keys& keys);
// Holds the codes of a key (key.count of them, 1 or 2), `repeats` times more
// after the first.
void hold_key(pending_keys& keys, const decoded_key& key, int repeats = 0);
// Forgets the key being delivered, such as one that raised a signal.
void drop_held_key(pending_keys& keys);
// ungetch's rule: one code at a time, and never EOF. The code as a byte, or
// EOF when it is refused.
int push_back_code(pending_keys& keys, int code);

}  // namespace textwin
