// The DOS console's keyboard on a POSIX system: the keys that getch and kbhit
// (keyboard_calls.cpp) read. On a terminal the bytes of a key are read in
// raw mode while the program waits, and decoded; from any other standard
// input every byte is a key.
#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>

#include "console/key_decoder.h"
#include "console/pending_keys.h"
#include "console/platform.h"
#include "console/posix/terminal_platform.h"
#include "console/posix/typed_keys.h"
#include <textwin/console.h>
#include <textwin/console_control.h>

namespace textwin {

namespace {

// How long the bytes of one key may take to arrive one after another: an
// Escape with nothing after it for this long is the Escape key.
constexpr int sequence_wait_milliseconds = 100;

constexpr std::size_t input_room = 256;

struct keyboard_state {
    // Bytes read but not yet decoded, and which of them began a read: a
    // terminal sends each key's bytes at once, so an Escape that begins a
    // read is a key of its own, not the rest of the bytes before it.
    std::array<unsigned char, input_room> input{};
    std::array<bool, input_room> begins_read{};
    std::size_t input_length = 0;
};

keyboard_state keyboard;
bool interrupt_as_key = false;

// Raw input for as long as the object lives.
class key_mode {
public:
    key_mode() : keys_(enter()) {}
    ~key_mode() { leave_key_mode(); }
    key_mode(const key_mode&) = delete;
    key_mode& operator=(const key_mode&) = delete;

    // A key that raises a signal when the terminal is not in raw mode
    // raises it now, with the terminal as it was found, and returns its
    // signal (0 for other keys).
    int raise_signal_of(unsigned char code)
    {
        int signal = 0;
        if (code == 0) {
            return 0;
        }
        if (code == keys_.interrupt && !interrupt_as_key) {
            signal = SIGINT;
        } else if (code == keys_.quit) {
            signal = SIGQUIT;
        } else if (code == keys_.suspend) {
            signal = SIGTSTP;
        } else {
            return 0;
        }
        leave_key_mode();
        (void)std::raise(signal);
        keys_ = enter();
        return signal;
    }

    // After a signal the terminal may have been given back and taken again
    // (a stop and a continue): raw input once more.
    void renew()
    {
        leave_key_mode();
        keys_ = enter();
    }

private:
    // The console's own settings on the terminal give raw keys already, and
    // leave the signal keys to the terminal.
    static signal_keys enter()
    {
        return terminal_settings_cover_input() ? signal_keys{0, 0, 0} : enter_key_mode();
    }

    signal_keys keys_;
};

void drop_input(std::size_t count)
{
    const auto from = static_cast<std::ptrdiff_t>(count);
    const auto end = static_cast<std::ptrdiff_t>(keyboard.input_length);
    std::copy(keyboard.input.begin() + from, keyboard.input.begin() + end, keyboard.input.begin());
    std::copy(keyboard.begins_read.begin() + from, keyboard.begins_read.begin() + end,
              keyboard.begins_read.begin());
    keyboard.input_length -= count;
}

// Reads what standard input has into the byte buffer; false at its end.
bool read_more()
{
    const std::size_t room = keyboard.input.size() - keyboard.input_length;
    if (room == 0) {
        return true;
    }
    const long got = read_input(keyboard.input.data() + keyboard.input_length, room);
    if (got <= 0) {
        return false;
    }
    std::fill_n(keyboard.begins_read.begin() + static_cast<std::ptrdiff_t>(keyboard.input_length),
                got, false);
    keyboard.begins_read[keyboard.input_length] = true;
    keyboard.input_length += static_cast<std::size_t>(got);
    return true;
}

// The bytes that may belong to the first key: up to an Escape that began a
// later read.
std::size_t first_key_bytes()
{
    for (std::size_t at = 1; at < keyboard.input_length; ++at) {
        if (keyboard.begins_read[at] && keyboard.input[at] == 27) {
            return at;
        }
    }
    return keyboard.input_length;
}

// The terminal the keys come from, as the environment names it.
const key_source& terminal_key_source()
{
    static const key_source source = [] {
        key_source found;
        found.charset = locale_uses_utf8()     ? key_charset::utf8
                        : locale_uses_latin1() ? key_charset::latin1
                                               : key_charset::bytes;
        const char* term = std::getenv("TERM");
        found.linux_console = term != nullptr && std::strncmp(term, "linux", 5) == 0;
        return found;
    }();
    return source;
}

// Moves the first key of the byte buffer to the codes in hand. True when a
// key is there; false when the bytes so far may be the start of one (or
// there are none).
bool decode_buffered(pending_keys& keys, bool complete)
{
    while (keyboard.input_length > 0) {
        const std::size_t length = first_key_bytes();
        const std::span<const unsigned char> bytes(keyboard.input.data(), length);
        decoded_key key{};
        if (standard_input_is_terminal()) {
            // A full buffer, or a key after them, leaves no sequence still to
            // come.
            key = decode_key(bytes,
                             complete || length < keyboard.input_length ||
                                 keyboard.input_length == keyboard.input.size(),
                             terminal_key_source());
        } else {
            key = {1, 1, {bytes[0], 0}};
        }
        if (key.consumed == 0) {
            return false;
        }
        drop_input(static_cast<std::size_t>(key.consumed));
        if (key.count > 0) {
            hold_key(keys, key);
            return true;
        }
    }
    return false;
}

// Waits for the next key and moves it to the codes in hand; false at the
// end of the input, or when a stop signal that the program takes itself was
// noted.
bool wait_in_key_mode(key_mode& mode, pending_keys& keys)
{
    bool complete = false;
    bool ended = false;
    for (;;) {
        if (decode_buffered(keys, complete)) {
            const int signal = mode.raise_signal_of(keys.codes[0]);
            if (signal == SIGTSTP) {
                // Continued: the wait goes on.
                drop_held_key(keys);
                complete = false;
                continue;
            }
            if (signal != 0 && console_stop_signal() != 0) {
                drop_held_key(keys);
                return false;
            }
            return true;
        }
        complete = false;
        if (console_stop_signal() != 0) {
            return false;
        }
        const bool partial = keyboard.input_length > 0;
        if (ended) {
            if (!partial) {
                return false;
            }
            complete = true;
            continue;
        }
        const int ready = wait_for_input(partial ? sequence_wait_milliseconds : -1);
        if (ready < 0) {
            // A signal, after which a repaint may be due.
            mode.renew();
            console_flush();
        } else if (ready == 0) {
            complete = true;
        } else {
            ended = !read_more();
        }
    }
}

}  // namespace

void wait_taking_keys(unsigned milliseconds, void (*on_wake)())
{
    const auto now = [] {
        timespec time{};
        (void)::clock_gettime(CLOCK_MONOTONIC, &time);
        return std::int64_t{time.tv_sec} * 1000 + time.tv_nsec / 1'000'000;
    };
    const std::int64_t deadline = now() + milliseconds;
    for (;;) {
        const std::int64_t left = deadline - now();
        if (left <= 0 || console_stop_signal() != 0) {
            return;
        }
        // With no room, or no terminal left to read, the keys wait in it.
        if (keyboard.input_length == keyboard.input.size()) {
            wait_milliseconds(static_cast<unsigned>(left), on_wake);
            return;
        }
        const int ready = wait_for_input(static_cast<int>(left));
        if (ready < 0 && on_wake != nullptr) {
            on_wake();
        } else if (ready > 0 && !read_more()) {
            wait_milliseconds(static_cast<unsigned>(std::max<std::int64_t>(deadline - now(), 0)),
                              on_wake);
            return;
        }
    }
}

bool wait_for_key(pending_keys& keys)
{
    key_mode mode;
    return wait_in_key_mode(mode, keys);
}

bool key_waiting(pending_keys& keys)
{
    if (keyboard.input_length < keyboard.input.size()) {
        const key_mode mode;
        if (wait_for_input(0) == 1) {
            (void)read_more();
        }
    }
    // A sequence still coming is a key too: at least its Escape.
    return decode_buffered(keys, false) || keyboard.input_length > 0;
}

}  // namespace textwin

using namespace textwin;

void console_ctrl_c_as_key(int as_key)
{
    interrupt_as_key = as_key != 0;
    deliver_interrupt_key(interrupt_as_key);
}
