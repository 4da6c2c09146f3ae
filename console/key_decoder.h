// Turns the bytes a terminal sends for its keys into the codes the DOS
// console delivered: an ordinary key as its byte, an extended key (arrows,
// Home, End, PgUp, PgDn, Insert, Delete, the function keys, Alt with a
// letter or digit, Shift-Tab) as 0 followed by its scan code. The escape
// sequences of xterm, rxvt and urxvt, the Linux console, screen and tmux,
// vt100 and vt220, VTE and konsole are understood, with Shift, Ctrl and Alt
// where the terminal reports them; a sequence of a key the DOS console did
// not have is taken whole and gives nothing. A character typed in the
// terminal's character set (UTF-8 or Latin-1) arrives as its code page 437
// byte, when code page 437 has it.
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

// What the bytes come from. The Linux console numbers Shift with F1 to F8
// as rxvt numbers Shift with F3 to F10.
enum class key_charset : unsigned char { bytes, utf8, latin1 };
struct key_source {
    key_charset charset = key_charset::bytes;
    bool linux_console = false;
};

// Decodes the first key of the bytes. With `complete`, no more bytes are
// coming soon, so a sequence cut short is not waited for: a lone Escape is
// the Escape key, Escape and one byte is Alt with that key, and any other
// sequence cut short is taken up to the byte that cut it. Never takes more
// than the bytes given; for a non-empty input with `complete`, always takes
// at least one.
decoded_key decode_key(std::span<const unsigned char> bytes, bool complete,
                       const key_source& source = {});

}  // namespace textwin
