// The DOS codes of the Windows console's key events: the same as the
// terminal's keys give, by the same table.
#include <windows.h>

#include <gtest/gtest.h>

#include "console/windows/windows_keys.h"

using namespace textwin;

// A key gives one code, its character, or two, a 0 followed by a key code: Alt-X gives 0 and 45,
// plain a just 'a'. A count of 0 means that the event types nothing, as with Shift alone.
TEST(windows_keys, each_key_event_gives_the_dos_codes)
{
    constexpr DWORD none = 0;
    constexpr DWORD shift = SHIFT_PRESSED;
    constexpr DWORD ctrl = LEFT_CTRL_PRESSED;
    constexpr DWORD alt = LEFT_ALT_PRESSED;
    // Windows reports AltGr as right Alt together with left Ctrl, so this pair must yield the
    // typed character and not an Alt or Ctrl code.
    constexpr DWORD alt_gr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
    const struct {
        const char* name;
        WORD virtual_key;
        wchar_t character;
        DWORD control_keys;
        // Codes beyond the count are written as 0 in the table and are not compared.
        int count;
        unsigned char first;
        unsigned char second;
    } cases[] = {
        {"a", 'A', L'a', none, 1, 'a', 0},
        {"Shift-A", 'A', L'A', shift, 1, 'A', 0},
        {"Enter", VK_RETURN, L'\r', none, 1, 13, 0},
        {"Escape", VK_ESCAPE, L'\x1b', none, 1, 27, 0},
        {"Backspace", VK_BACK, L'\b', none, 1, 8, 0},
        {"Tab", VK_TAB, L'\t', none, 1, 9, 0},
        {"Ctrl-A", 'A', L'\x01', ctrl, 1, 1, 0},
        {"e acute, in code page 437", 0, L'\u00E9', none, 1, 0x82, 0},
        {"AltGr types its character", '2', L'@', alt_gr, 1, '@', 0},
        {"Up", VK_UP, 0, none, 2, 0, 72},
        {"Shift-Up, which DOS did not tell apart", VK_UP, 0, shift, 2, 0, 72},
        {"Ctrl-Up", VK_UP, 0, ctrl, 2, 0, 141},
        {"Alt-Up", VK_UP, 0, alt, 2, 0, 152},
        {"Ctrl-Left", VK_LEFT, 0, ctrl, 2, 0, 115},
        {"Home", VK_HOME, 0, none, 2, 0, 71},
        {"End", VK_END, 0, none, 2, 0, 79},
        {"PgUp", VK_PRIOR, 0, none, 2, 0, 73},
        {"Ctrl-PgDn", VK_NEXT, 0, ctrl, 2, 0, 118},
        {"Insert", VK_INSERT, 0, none, 2, 0, 82},
        {"Delete", VK_DELETE, 0, none, 2, 0, 83},
        {"F1", VK_F1, 0, none, 2, 0, 59},
        {"Shift-F1", VK_F1, 0, shift, 2, 0, 84},
        {"F5", VK_F5, 0, none, 2, 0, 63},
        {"Ctrl-F10", VK_F10, 0, ctrl, 2, 0, 103},
        {"F11", VK_F11, 0, none, 2, 0, 133},
        {"Alt-F12", VK_F12, 0, alt, 2, 0, 140},
        {"Alt-X", 'X', L'x', alt, 2, 0, 45},
        {"Alt-O, no sequence's start", 'O', L'o', alt, 2, 0, 24},
        {"Alt-1", '1', L'1', alt, 2, 0, 120},
        {"Shift-Tab", VK_TAB, L'\t', shift, 2, 0, 15},
        {"Shift alone", VK_SHIFT, 0, shift, 0, 0, 0},
        {"Cyrillic, which code page 437 lacks", 0, L'\u0416', none, 0, 0, 0},
    };
    for (const auto& entry : cases) {
        // Where the virtual key is 0, the character alone decides: U+00E9 becomes 0x82, while
        // U+0416 gives no code.
        const decoded_key key =
            dos_codes_of_key(entry.virtual_key, entry.character, entry.control_keys);
        EXPECT_EQ(key.count, entry.count) << entry.name;
        // With a wrong count the codes would mean little, so that case reports the count alone.
        if (key.count == entry.count && entry.count > 0) {
            EXPECT_EQ(key.codes[0], entry.first) << entry.name;
        }
        // One-code keys stop before this check, as their second entry is only a filler.
        if (key.count == entry.count && entry.count == 2) {
            EXPECT_EQ(key.codes[1], entry.second) << entry.name;
        }
    }
}
