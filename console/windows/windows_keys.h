// The DOS codes of a key the Windows console reports, by the same table as
// the terminal's keys: the key is put as the escape sequence that xterm
// sends for it, with the same modifiers, and decoded as the terminal's
// bytes are.
#pragma once

#include "console/key_decoder.h"

namespace textwin {

// The modifier bits are the console's own (SHIFT_PRESSED, LEFT_CTRL_PRESSED
// and the others); a key the DOS console had no code for gives a count of 0.
decoded_key dos_codes_of_key(unsigned short virtual_key, wchar_t character,
                             unsigned long control_keys);

}  // namespace textwin
