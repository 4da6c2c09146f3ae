#include "console/windows/windows_keys.h"

#include <windows.h>

#include <span>
#include <string>

#include "console/windows/windows_text.h"

namespace textwin {

namespace {

constexpr char escape = '\x1b';

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
int modifier_parameter(unsigned long control_keys)
{
    int parameter = 1;
    if ((control_keys & SHIFT_PRESSED) != 0) {
        parameter += 1;
    }
    if ((control_keys & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0) {
        parameter += 2;
    }
    if ((control_keys & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0) {
        parameter += 4;
    }
    return parameter;
}

// "CSI final" plain, "CSI 1 ; m final" with modifiers.
std::string with_final(char final, int parameter)
{
    std::string sequence{escape, '['};
    if (parameter != 1) {
        // Appended piece by piece: GCC 12 warns wrongly of overlap on a sum.
        sequence.append("1;").append(std::to_string(parameter));
    }
    sequence += final;
    return sequence;
}

// "CSI n ~", "CSI n ; m ~".
std::string with_number(int number, int parameter)
{
    std::string sequence{escape, '['};
    sequence.append(std::to_string(number));
    if (parameter != 1) {
        sequence.append(";").append(std::to_string(parameter));
    }
    sequence += '~';
    return sequence;
}

// The sequence of a key that has no character: the cursor and editing keys
// and the function keys; empty for the others.
std::string sequence_of_named_key(unsigned short virtual_key, int parameter)
{
    switch (virtual_key) {
    case VK_UP:
        return with_final('A', parameter);
    case VK_DOWN:
        return with_final('B', parameter);
    case VK_RIGHT:
        return with_final('C', parameter);
    case VK_LEFT:
        return with_final('D', parameter);
    case VK_HOME:
        return with_final('H', parameter);
    case VK_END:
        return with_final('F', parameter);
    case VK_INSERT:
        return with_number(2, parameter);
    case VK_DELETE:
        return with_number(3, parameter);
    case VK_PRIOR:
        return with_number(5, parameter);
    case VK_NEXT:
        return with_number(6, parameter);
    default:
        break;
    }
    if (virtual_key >= VK_F1 && virtual_key <= VK_F4) {
        const auto final = static_cast<char>('P' + (virtual_key - VK_F1));
        return parameter == 1 ? std::string{escape, 'O', final} : with_final(final, parameter);
    }
    constexpr int function_numbers[] = {15, 17, 18, 19, 20, 21, 23, 24};  // F5 to F12
    if (virtual_key >= VK_F5 && virtual_key <= VK_F12) {
        return with_number(function_numbers[virtual_key - VK_F5], parameter);
    }
    return {};
}

// The key's character as a terminal sends it: its code page 437 byte, or
// nothing where code page 437 has none.
std::string byte_of_character(wchar_t character)
{
    if (character < 0x80) {
        return {static_cast<char>(character)};
    }
    const std::string shown = code_page_437_of_utf8(utf8_of_wide(std::wstring_view(&character, 1)));
    return shown == "?" ? std::string() : shown;
}

}  // namespace

decoded_key dos_codes_of_key(unsigned short virtual_key, wchar_t character,
                             unsigned long control_keys)
{
    const int parameter = modifier_parameter(control_keys);
    const bool ctrl = (control_keys & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    const bool alt = (control_keys & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    std::string bytes = sequence_of_named_key(virtual_key, parameter);
    if (bytes.empty() && virtual_key == VK_TAB && (control_keys & SHIFT_PRESSED) != 0) {
        bytes = std::string{escape, '[', 'Z'};
    }
    // Alt with a key (and not AltGr, which is Ctrl and Alt together and
    // types a character): Escape and the key's own character, as a terminal
    // sends it.
    if (bytes.empty() && alt && !ctrl) {
        if (virtual_key >= 'A' && virtual_key <= 'Z') {
            bytes = std::string{escape, static_cast<char>(virtual_key - 'A' + 'a')};
        } else if (virtual_key >= '0' && virtual_key <= '9') {
            bytes = std::string{escape, static_cast<char>(virtual_key)};
        } else if (character != 0 && character < 0x80) {
            bytes = std::string{escape, static_cast<char>(character)};
        }
    }
    if (bytes.empty() && character != 0) {
        bytes = byte_of_character(character);
    }
    if (bytes.empty()) {
        return {1, 0, {0, 0}};
    }
    const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
    const decoded_key key = decode_key(std::span(first, bytes.size()), true);
    // A sequence the decoder took only part of is no key it knows.
    return key.consumed == static_cast<int>(bytes.size()) ? key : decoded_key{1, 0, {0, 0}};
}

}  // namespace textwin
