#include "console/key_decoder.h"

#include <cstddef>
#include <string_view>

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

// Alt with a letter or digit: the scan code of the key it is on.
constexpr std::string_view alt_keys = "qwertyuiopasdfghjklzxcvbnm1234567890-=";
constexpr unsigned char alt_scan_codes[] = {
    16, 17, 18, 19, 20, 21, 22, 23,  24,  25,  30,  31,  32,  33,  34,  35,  36,  37,  38,
    44, 45, 46, 47, 48, 49, 50, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131};
constexpr unsigned char shift_tab_scan_code = 15;

decoded_key ordinary(int consumed, unsigned char code)
{
    return {consumed, 1, {code, 0}};
}

decoded_key extended(int consumed, unsigned char scan_code)
{
    return {consumed, 2, {0, scan_code}};
}

decoded_key no_key(int consumed)
{
    return {consumed, 0, {0, 0}};
}

decoded_key wait_for_more()
{
    return {0, 0, {0, 0}};
}

decoded_key lone_escape()
{
    return ordinary(1, escape);
}

// The xterm modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4. Ctrl wins over
// Alt, Alt over Shift, since the DOS console knew one at a time.
modifier modifier_of(int parameter)
{
    const int bits = parameter > 1 ? parameter - 1 : 0;
    if ((bits & 4) != 0) {
        return CTRL;
    }
    if ((bits & 2) != 0) {
        return ALT;
    }
    return (bits & 1) != 0 ? SHIFT : PLAIN;
}

decoded_key named(int consumed, named_key key, int modifier_parameter)
{
    return extended(consumed, scan_codes[key][modifier_of(modifier_parameter)]);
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

// The key of "CSI number ~": the vt220 editing keys and function keys, as
// xterm, tmux, the Linux console and rxvt number them.
bool key_of_number(int number, named_key& key)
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
    return false;
}

// Numbers of a parameter string such as "1;5"; a missing one is 1.
struct parameters {
    int first = 1;
    int second = 1;
};

parameters read_parameters(std::span<const unsigned char> text)
{
    parameters found;
    int* target = &found.first;
    int value = -1;
    for (const unsigned char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            value = value > 9999 ? 9999 : value;
        } else if (c == ';') {
            if (value >= 0) {
                *target = value;
            }
            value = -1;
            target = &found.second;
        }
    }
    if (value >= 0) {
        *target = value;
    }
    return found;
}

// ESC [ ...: the Linux console's "ESC [ [ A" to "E" for F1 to F5, or a
// control sequence of parameter bytes, intermediate bytes and a final byte.
decoded_key decode_control_sequence(std::span<const unsigned char> bytes, bool complete)
{
    if (bytes.size() > 2 && bytes[2] == '[') {
        if (bytes.size() == 3) {
            return complete ? lone_escape() : wait_for_more();
        }
        const unsigned char final = bytes[3];
        if (final >= 'A' && final <= 'E') {
            return named(4, static_cast<named_key>(KEY_F1 + (final - 'A')), 1);
        }
        return final >= 0x40 && final <= 0x7E ? no_key(4) : lone_escape();
    }
    std::size_t at = 2;
    while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) {
        ++at;
    }
    const std::size_t parameters_end = at;
    while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F) {
        ++at;
    }
    if (at == bytes.size()) {
        return complete ? lone_escape() : wait_for_more();
    }
    const unsigned char final = bytes[at];
    if (final < 0x40 || final > 0x7E) {
        return lone_escape();
    }
    const int consumed = static_cast<int>(at + 1);
    if (parameters_end != at) {
        return no_key(consumed);
    }
    const parameters found = read_parameters(bytes.subspan(2, parameters_end - 2));
    named_key key{};
    if (final == '~') {
        return key_of_number(found.first, key) ? named(consumed, key, found.second)
                                               : no_key(consumed);
    }
    if (final == 'Z') {
        return extended(consumed, shift_tab_scan_code);
    }
    // "CSI 1 ; 5 A": the first number is 1 and the modifier comes second.
    return key_of_final(final, key) ? named(consumed, key, found.second) : no_key(consumed);
}

// ESC O ...: the keys in application mode (vt100, xterm, tmux), with an
// optional modifier digit before the final byte as old xterms send it.
decoded_key decode_single_shift(std::span<const unsigned char> bytes, bool complete)
{
    std::size_t at = 2;
    int modifier_parameter = 1;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at < 4) {
        modifier_parameter = bytes[at] - '0';
        ++at;
    }
    if (at == bytes.size()) {
        return complete ? lone_escape() : wait_for_more();
    }
    const unsigned char final = bytes[at];
    const int consumed = static_cast<int>(at + 1);
    named_key key{};
    if (key_of_final(final, key)) {
        return named(consumed, key, modifier_parameter);
    }
    // The keypad in application mode: Enter and the keys it has printed on.
    if (final == 'M') {
        return ordinary(consumed, 13);
    }
    constexpr std::string_view keypad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') {
        return ordinary(consumed, static_cast<unsigned char>(keypad[final - 'j']));
    }
    return final >= 0x40 && final <= 0x7E ? no_key(consumed) : lone_escape();
}

decoded_key decode_escape(std::span<const unsigned char> bytes, bool complete)
{
    if (bytes.size() == 1) {
        return complete ? lone_escape() : wait_for_more();
    }
    const unsigned char next = bytes[1];
    if (next == '[') {
        return decode_control_sequence(bytes, complete);
    }
    if (next == 'O') {
        return decode_single_shift(bytes, complete);
    }
    // Alt with a key: the terminal sends Escape before the key's byte.
    const auto lower = static_cast<char>(next >= 'A' && next <= 'Z' ? next - 'A' + 'a' : next);
    const std::size_t place = alt_keys.find(lower);
    if (place != std::string_view::npos) {
        return extended(2, alt_scan_codes[place]);
    }
    return lone_escape();
}

}  // namespace

decoded_key decode_key(std::span<const unsigned char> bytes, bool complete)
{
    if (bytes.empty()) {
        return wait_for_more();
    }
    const unsigned char first = bytes[0];
    if (first == escape) {
        return decode_escape(bytes, complete);
    }
    // The Backspace key of most terminals sends DEL; the DOS console gave 8.
    return ordinary(1, first == 127 ? 8 : first);
}

}  // namespace textwin
