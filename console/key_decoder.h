// Turns the bytes a terminal sends for its keys into the codes the DOS
// console delivered: an ordinary key as its byte, an extended key (arrows,
// Home, End, PgUp, PgDn, Insert, Delete, the function keys, Alt with a
// letter or digit, Shift-Tab) as 0 followed by its scan code. The escape
// sequences of xterm, the Linux console, vt100 and tmux are understood,
// with Shift, Ctrl and Alt where the terminal reports them.
#pragma once

#include <array>
#include <span>

namespace textwin {

struct decoded_key {
    // Bytes taken from the front of the input; 0 when the bytes so far may
    // be the start of a longer sequence and more are to be waited for.
    int consumed;
    // Codes delivered for them: 1 (an ordinary key), 2 (0 and a scan code),
    // or 0 (a sequence of a key the DOS console did not have).
    int count;
    std::array<unsigned char, 2> codes;
};

// Decodes the first key of the bytes. With `complete`, no more bytes are
// coming soon, so a sequence cut short is not waited for: its Escape is a
// key of its own (27) and the bytes after it are decoded afresh. Never takes
// more than the bytes given; for a non-empty input with `complete`, always
// takes at least one.
decoded_key decode_key(std::span<const unsigned char> bytes, bool complete);

}  // namespace textwin
