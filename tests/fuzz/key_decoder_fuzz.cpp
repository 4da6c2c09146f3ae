// The key decoder over any bytes a terminal might send: it never takes more
// than it is given, takes at least one byte when no more are coming, gives
// extended keys as 0 and a scan code, and decodes a whole key the same
// whether or not more bytes may follow.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/key_decoder.h"

using namespace textwin;

namespace {

void check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

void check_one(std::span<const unsigned char> bytes, const key_source& source)
{
    const decoded_key waiting = decode_key(bytes, false, source);
    const decoded_key complete = decode_key(bytes, true, source);
    for (const decoded_key& key : {waiting, complete}) {
        check(key.consumed >= 0 && static_cast<std::size_t>(key.consumed) <= bytes.size());
        check(key.count >= 0 && key.count <= 2);
        check(key.count != 2 || (key.codes[0] == 0 && key.codes[1] != 0));
        check(key.consumed > 0 || key.count == 0);
    }
    check(bytes.empty() || complete.consumed > 0);
    if (waiting.consumed > 0) {
        check(complete.consumed == waiting.consumed && complete.count == waiting.count &&
              complete.codes == waiting.codes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> bytes(data, size);
    // Every kind of terminal, as the keyboard reads: key after key until
    // every byte is taken.
    for (const key_charset charset : {key_charset::bytes, key_charset::utf8, key_charset::latin1}) {
        for (const bool linux_console : {false, true}) {
            const key_source source{charset, linux_console};
            std::size_t at = 0;
            while (at < bytes.size()) {
                const std::span<const unsigned char> rest = bytes.subspan(at);
                check_one(rest, source);
                at += static_cast<std::size_t>(decode_key(rest, true, source).consumed);
            }
            check_one(bytes.first(0), source);
        }
    }
    return 0;
}
