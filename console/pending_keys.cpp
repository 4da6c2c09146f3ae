/*
 * Keeps a pushed-back code apart from the held key's codes, so one pushed back between a 0 and its
 * scan code disturbs neither.
 */
#include "console/pending_keys.h"

#include <cstddef>

namespace textwin {

bool has_pending_code(const pending_keys& keys)
{
    return keys.pushed_back != EOF || keys.codes_taken < keys.codes_length || keys.repeats > 0;
}

int take_pending_code(pending_keys& keys)
{
    if (keys.pushed_back != EOF) {
        const int code = keys.pushed_back;
        keys.pushed_back = EOF;
        return code;
    }
    // The codes are used up, so a repeat begins: two codes with repeats at 1 come out as four in
    // all.
    if (keys.codes_taken == keys.codes_length) {
        --keys.repeats;
        keys.codes_taken = 0;
    }
    return keys.codes[static_cast<std::size_t>(keys.codes_taken++)];
}

void hold_key(pending_keys& keys, const decoded_key& key, int repeats)
{
    keys.codes = key.codes;
    keys.codes_length = key.count;
    keys.codes_taken = 0;
    keys.repeats = repeats;
}

void drop_held_key(pending_keys& keys)
{
    keys.codes_length = 0;
    keys.codes_taken = 0;
    keys.repeats = 0;
}

int push_back_code(pending_keys& keys, int code)
{
    if (code == EOF || keys.pushed_back != EOF) {
        return EOF;
    }
    // The mask leaves 0 to 255, so a stored code can't be mistaken for EOF, which is negative.
    keys.pushed_back = code & 0xFF;
    return keys.pushed_back;
}

}  // namespace textwin
