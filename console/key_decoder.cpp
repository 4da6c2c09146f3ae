#include "console/key_decoder.h"

#include <cstddef>
#include <string_view>

#include "console/render/code_page_437.h"

namespace textwin {

namespace {

constexpr unsigned char escape = 27;

// The keys that the sequences name, and their scan codes plain and with a
// modifier, as the DOS console numbered them.
enum named_key {
    KEY_HOME,
    KEY_UP,
    KEY_PAGE_UP,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_END,
    KEY_DOWN,
    KEY_PAGE_DOWN,
    KEY_INSERT,
    KEY_DELETE,
    KEY_F1,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
    KEY_COUNT
};

enum modifier { PLAIN, SHIFT, CTRL, ALT, MODIFIER_COUNT };

// Shift on a cursor key gave the DOS console no code of its own.
constexpr unsigned char scan_codes[KEY_COUNT][MODIFIER_COUNT] = {
    {71, 71, 119, 151},   {72, 72, 141, 152},   {73, 73, 132, 153}, {75, 75, 115, 155},
    {77, 77, 116, 157},   {79, 79, 117, 159},   {80, 80, 145, 160}, {81, 81, 118, 161},
    {82, 82, 146, 162},   {83, 83, 147, 163},   {59, 84, 94, 104},  {60, 85, 95, 105},
    {61, 86, 96, 106},    {62, 87, 97, 107},    {63, 88, 98, 108},  {64, 89, 99, 109},
    {65, 90, 100, 110},   {66, 91, 101, 111},   {67, 92, 102, 112}, {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140},
};

// Alt with a letter, a digit or a punctuation key: the scan code of the key
// it is on, as the enhanced keyboard gave them.
constexpr std::string_view alt_keys = "qwertyuiopasdfghjklzxcvbnm1234567890-=[];'`\\,./";
constexpr unsigned char alt_scan_codes[] = {
    16,  17,  18,  19,  20,  21,  22, 23, 24, 25, 30,  31,  32,  33,  34,  35,
    36,  37,  38,  44,  45,  46,  47, 48, 49, 50, 120, 121, 122, 123, 124, 125,
    126, 127, 128, 129, 130, 131, 26, 27, 39, 40, 41,  43,  51,  52,  53};
constexpr unsigned char alt_enter_scan_code = 28;
constexpr unsigned char alt_backspace_scan_code = 14;
constexpr unsigned char alt_tab_scan_code = 165;
constexpr unsigned char shift_tab_scan_code = 15;
constexpr unsigned char ctrl_tab_scan_code = 148;

// The modifier bits of the xterm parameter (which is 1 + the bits).
constexpr int shift_bit = 1;
constexpr int alt_bit = 2;
constexpr int ctrl_bit = 4;
constexpr int meta_bit = 8;

decoded_key ordinary(std::size_t consumed, unsigned char code)
{
    return {static_cast<int>(consumed), 1, {code, 0}};
}

decoded_key extended(std::size_t consumed, unsigned char scan_code)
{
    return {static_cast<int>(consumed), 2, {0, scan_code}};
}

decoded_key no_key(std::size_t consumed)
{
    return {static_cast<int>(consumed), 0, {0, 0}};
}

decoded_key wait_for_more()
{
    return {0, 0, {0, 0}};
}

decoded_key lone_escape()
{
    return ordinary(1, escape);
}

// Ctrl wins over Alt, Alt over Shift, since the DOS console knew one at a
// time; Meta counts as Alt.
modifier modifier_of(int bits)
{
    if ((bits & ctrl_bit) != 0) {
        return CTRL;
    }
    if ((bits & (alt_bit | meta_bit)) != 0) {
        return ALT;
    }
    return (bits & shift_bit) != 0 ? SHIFT : PLAIN;
}

int bits_of_parameter(int parameter)
{
    return parameter > 1 ? parameter - 1 : 0;
}

decoded_key named(std::size_t consumed, named_key key, int bits)
{
    return extended(consumed, scan_codes[key][modifier_of(bits)]);
}

// Alt with the key of this byte (or code point); 0 for none.
unsigned char alt_scan_code(unsigned code)
{
    if (code == '\r' || code == '\n') {
        return alt_enter_scan_code;
    }
    if (code == 127 || code == '\b') {
        return alt_backspace_scan_code;
    }
    if (code == '\t') {
        return alt_tab_scan_code;
    }
    if (code >= 'A' && code <= 'Z') {
        code += 'a' - 'A';
    }
    const std::size_t place = code < 128 ? alt_keys.find(static_cast<char>(code)) : alt_keys.npos;
    return place == std::string_view::npos ? 0 : alt_scan_codes[place];
}

// The key of a final byte after CSI or SS3 (arrows, Home, End, F1 to F4).
bool key_of_final(unsigned char final, named_key& key)
{
    switch (final) {
    case 'A':
        key = KEY_UP;
        return true;
    case 'B':
        key = KEY_DOWN;
        return true;
    case 'C':
        key = KEY_RIGHT;
        return true;
    case 'D':
        key = KEY_LEFT;
        return true;
    case 'H':
        key = KEY_HOME;
        return true;
    case 'F':
        key = KEY_END;
        return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        key = static_cast<named_key>(KEY_F1 + (final - 'P'));
        return true;
    default:
        return false;
    }
}

// rxvt's arrows with a modifier: lower-case finals.
bool arrow_of_lower_final(unsigned char final, named_key& key)
{
    return final >= 'a' && final <= 'd' &&
           key_of_final(static_cast<unsigned char>(final - 'a' + 'A'), key);
}

// The key of "CSI number ~" (or rxvt's "$", "^" and "@" in place of "~"):
// the vt220 editing and function keys as xterm, tmux, screen, the Linux
// console and rxvt number them. The numbers past F12 are shifted function
// keys, which adds Shift to `bits`.
bool key_of_number(int number, const key_source& source, named_key& key, int& bits)
{
    switch (number) {
    case 1:
    case 7:
        key = KEY_HOME;
        return true;
    case 2:
        key = KEY_INSERT;
        return true;
    case 3:
        key = KEY_DELETE;
        return true;
    case 4:
    case 8:
        key = KEY_END;
        return true;
    case 5:
        key = KEY_PAGE_UP;
        return true;
    case 6:
        key = KEY_PAGE_DOWN;
        return true;
    default:
        break;
    }
    if (number >= 11 && number <= 15) {
        key = static_cast<named_key>(KEY_F1 + (number - 11));
        return true;
    }
    if (number >= 17 && number <= 21) {
        key = static_cast<named_key>(KEY_F6 + (number - 17));
        return true;
    }
    if (number == 23 || number == 24) {
        key = number == 23 ? KEY_F11 : KEY_F12;
        return true;
    }
    // F13 to F20 are Shift with F1 to F8 on the Linux console, with F3 to
    // F10 on rxvt (whose Shift-F1 and Shift-F2 are F11 and F12).
    constexpr int shifted_numbers[] = {25, 26, 28, 29, 31, 32, 33, 34};
    for (int at = 0; at < 8; ++at) {
        if (shifted_numbers[at] == number) {
            key = static_cast<named_key>((source.linux_console ? KEY_F1 : KEY_F3) + at);
            bits |= shift_bit;
            return true;
        }
    }
    return false;
}

// A key that xterm's modifyOtherKeys ("CSI 27 ; modifier ; code ~") or the
// "CSI code ; modifier u" form names by its code point.
decoded_key other_key(std::size_t consumed, unsigned code, int bits)
{
    if ((bits & ctrl_bit) != 0) {
        if (code == '\t') {
            return extended(consumed, ctrl_tab_scan_code);
        }
        if (code == '\r') {
            return ordinary(consumed, '\n');
        }
        if (code == 127 || code == '\b') {
            return ordinary(consumed, 127);
        }
        if ((code >= 'a' && code <= 'z') || (code >= '@' && code <= '_')) {
            return ordinary(consumed, static_cast<unsigned char>(code & 0x1FU));
        }
        return no_key(consumed);
    }
    if ((bits & (alt_bit | meta_bit)) != 0) {
        const unsigned char scan = alt_scan_code(code);
        return scan != 0 ? extended(consumed, scan) : no_key(consumed);
    }
    if (code == '\t' && (bits & shift_bit) != 0) {
        return extended(consumed, shift_tab_scan_code);
    }
    if (code < 128) {
        return ordinary(consumed, static_cast<unsigned char>(code == 127 ? '\b' : code));
    }
    const int character = code_page_437_character(static_cast<char32_t>(code));
    return character < 0 ? no_key(consumed)
                         : ordinary(consumed, static_cast<unsigned char>(character));
}

// Up to three numbers of a parameter string such as "1;5"; a missing one
// is -1. False when it holds anything but digits and semicolons (the
// private forms of reports and the mouse).
struct parameters {
    int values[3] = {-1, -1, -1};
    int count = 1;

    int at(int place, int missing) const
    {
        return place < count && values[place] >= 0 ? values[place] : missing;
    }
};

bool read_parameters(std::span<const unsigned char> text, parameters& found)
{
    for (const unsigned char c : text) {
        if (c >= '0' && c <= '9') {
            int& value = found.values[found.count - 1];
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            value = value > 0x10FFFF ? 0x10FFFF : value;
        } else if (c == ';') {
            if (found.count == 3) {
                return false;
            }
            ++found.count;
        } else {
            return false;
        }
    }
    return true;
}

// A sequence cut short with nothing more coming. Escape with one byte after
// it is Alt with that key (Alt-[ and Alt-O are sent so); anything longer is
// taken whole.
decoded_key cut_short(std::span<const unsigned char> bytes, std::size_t start)
{
    if (start == 0 && bytes.size() == 2) {
        const unsigned char scan = alt_scan_code(bytes[1]);
        return scan != 0 ? extended(2, scan) : no_key(2);
    }
    return no_key(bytes.size());
}

// CSI: the bytes from `start` (the Escape) are Escape, '[' and a control
// sequence of parameter bytes, intermediate bytes and a final byte, or the
// Linux console's "ESC [ [ A" to "E" for F1 to F5. `bits` holds Alt when an
// Escape came before.
decoded_key decode_control_sequence(std::span<const unsigned char> bytes, std::size_t start,
                                    int bits, bool complete, const key_source& source)
{
    std::size_t at = start + 2;
    if (at < bytes.size() && bytes[at] == '[') {
        if (at + 1 == bytes.size()) {
            return complete ? cut_short(bytes, start) : wait_for_more();
        }
        const unsigned char final = bytes[at + 1];
        if (final >= 'A' && final <= 'E') {
            return named(at + 2, static_cast<named_key>(KEY_F1 + (final - 'A')), bits);
        }
        return final >= 0x40 && final <= 0x7E ? no_key(at + 2) : no_key(at + 1);
    }
    const std::size_t parameters_start = at;
    while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) {
        ++at;
    }
    const std::size_t parameters_end = at;
    // rxvt ends a key's sequence in "$" for Shift.
    const bool rxvt_shift = at < bytes.size() && bytes[at] == '$' && at > parameters_start;
    while (!rxvt_shift && at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F) {
        ++at;
    }
    if (at == bytes.size()) {
        return complete ? cut_short(bytes, start) : wait_for_more();
    }
    const unsigned char final = bytes[at];
    if (!rxvt_shift && (final < 0x40 || final > 0x7E)) {
        // Broken by a byte that no sequence holds: taken up to it.
        return cut_short(bytes.first(at), start);
    }
    std::size_t consumed = at + 1;
    if (final == 'M' && parameters_end == parameters_start && at == parameters_end) {
        // An old-style mouse report: three bytes follow.
        if (bytes.size() < consumed + 3) {
            return complete ? no_key(bytes.size()) : wait_for_more();
        }
        return no_key(consumed + 3);
    }
    parameters found;
    if (parameters_end != at ||
        !read_parameters(bytes.subspan(parameters_start, parameters_end - parameters_start),
                         found)) {
        return no_key(consumed);
    }
    named_key key{};
    const int first = found.at(0, 1);
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        if (final == '~' && first == 27 && found.count == 3) {
            return other_key(consumed, static_cast<unsigned>(found.at(2, 0)),
                             bits | bits_of_parameter(found.at(1, 1)));
        }
        int key_bits = bits | bits_of_parameter(found.at(1, 1));
        if (final == '$') {
            key_bits |= shift_bit;
        } else if (final == '^' || final == '@') {
            key_bits |= ctrl_bit;
        }
        return key_of_number(first, source, key, key_bits) ? named(consumed, key, key_bits)
                                                           : no_key(consumed);
    }
    if (final == 'u') {
        return other_key(consumed, static_cast<unsigned>(first),
                         bits | bits_of_parameter(found.at(1, 1)));
    }
    if (final == 'Z') {
        return extended(consumed, shift_tab_scan_code);
    }
    if (arrow_of_lower_final(final, key)) {
        return named(consumed, key, bits | shift_bit);
    }
    // "CSI 1 ; 5 A": the first number is 1 and the modifier comes second;
    // some terminals send the modifier alone ("CSI 5 A").
    const int modifier_parameter = found.count > 1 ? found.at(1, 1) : (first > 1 ? first : 1);
    return key_of_final(final, key)
               ? named(consumed, key, bits | bits_of_parameter(modifier_parameter))
               : no_key(consumed);
}

// SS3: the bytes from `start` are Escape, 'O' and the key in application
// mode (vt100, xterm, screen, tmux), with an optional modifier digit before
// the final byte as old xterms and konsole send it; rxvt's Ctrl with the
// arrows; the keypad in application mode.
decoded_key decode_single_shift(std::span<const unsigned char> bytes, std::size_t start, int bits,
                                bool complete)
{
    std::size_t at = start + 2;
    int modifier_parameter = 1;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at < start + 4) {
        modifier_parameter = bytes[at] - '0';
        ++at;
    }
    if (at == bytes.size()) {
        return complete ? cut_short(bytes, start) : wait_for_more();
    }
    const unsigned char final = bytes[at];
    const std::size_t consumed = at + 1;
    named_key key{};
    if (key_of_final(final, key)) {
        return named(consumed, key, bits | bits_of_parameter(modifier_parameter));
    }
    if (arrow_of_lower_final(final, key)) {
        return named(consumed, key, bits | ctrl_bit);
    }
    // The keypad in application mode: Enter and the keys it has printed on.
    if (final == 'M') {
        return ordinary(consumed, 13);
    }
    if (final == 'X') {
        return ordinary(consumed, '=');
    }
    constexpr std::string_view keypad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') {
        return ordinary(consumed, static_cast<unsigned char>(keypad[final - 'j']));
    }
    return final >= 0x40 && final <= 0x7E ? no_key(consumed) : cut_short(bytes.first(at), start);
}

decoded_key decode_escape(std::span<const unsigned char> bytes, bool complete,
                          const key_source& source)
{
    if (bytes.size() == 1) {
        return complete ? lone_escape() : wait_for_more();
    }
    const unsigned char next = bytes[1];
    if (next == '[') {
        return decode_control_sequence(bytes, 0, 0, complete, source);
    }
    if (next == 'O') {
        return decode_single_shift(bytes, 0, 0, complete);
    }
    if (next == escape) {
        // rxvt's Alt with a key of a sequence: Escape before the sequence.
        if (bytes.size() == 2) {
            return complete ? lone_escape() : wait_for_more();
        }
        if (bytes[2] == '[') {
            return decode_control_sequence(bytes, 1, alt_bit, complete, source);
        }
        if (bytes[2] == 'O') {
            return decode_single_shift(bytes, 1, alt_bit, complete);
        }
        return lone_escape();
    }
    // Alt with a key: the terminal sends Escape before the key's byte. One
    // the DOS console had no code for gives nothing.
    const unsigned char scan = alt_scan_code(next);
    return scan != 0 ? extended(2, scan) : no_key(2);
}

// A byte from 128 up: a character of the terminal's character set.
decoded_key decode_character(std::span<const unsigned char> bytes, bool complete,
                             const key_source& source)
{
    const unsigned char first = bytes[0];
    const auto of_code_point = [](std::size_t consumed, char32_t point) {
        const int character = code_page_437_character(point);
        return character < 0 ? no_key(consumed)
                             : ordinary(consumed, static_cast<unsigned char>(character));
    };
    switch (source.charset) {
    case key_charset::bytes:
        return ordinary(1, first);
    case key_charset::latin1:
        return of_code_point(1, first);
    case key_charset::utf8:
        break;
    }
    std::size_t length = 0;
    char32_t point = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        point = first & 0x1FU;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        point = first & 0x0FU;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        point = first & 0x07U;
    } else {
        return no_key(1);
    }
    for (std::size_t at = 1; at < length; ++at) {
        if (at == bytes.size()) {
            return complete ? no_key(at) : wait_for_more();
        }
        if ((bytes[at] & 0xC0U) != 0x80U) {
            return no_key(at);
        }
        point = (point << 6U) | (bytes[at] & 0x3FU);
    }
    return of_code_point(length, point);
}

}  // namespace

decoded_key decode_key(std::span<const unsigned char> bytes, bool complete,
                       const key_source& source)
{
    if (bytes.empty()) {
        return wait_for_more();
    }
    const unsigned char first = bytes[0];
    if (first == escape) {
        return decode_escape(bytes, complete, source);
    }
    if (first >= 128) {
        return decode_character(bytes, complete, source);
    }
    // The Backspace key of most terminals sends DEL; the DOS console gave 8.
    return ordinary(1, first == 127 ? 8 : first);
}

}  // namespace textwin
