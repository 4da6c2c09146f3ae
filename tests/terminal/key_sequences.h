// The keys a terminal sends, as bytes, with the codes the DOS console gave
// for them: shared by the decoder's tests and the tests that type them into
// a real terminal.
#pragma once

#include <string>
#include <vector>

// One case: the bytes go in and the codes must come out in the same order. An extended key gives
// two codes, a 0 and then its scan code, so the length of codes is not the number of keys: the up
// arrow, Escape [ A, gives 0, 72, while Enter gives just 13.
struct key_case {
    // A bare pointer, so the text has to outlive the case; the tables below use string literals.
    const char* what;
    // Where the bytes end matters, since Escape is a key by itself and also begins other keys.
    // Escape alone gives 27, Escape and x give 0, 45 (Alt-X), and two Escapes and x give 27, 0,
    // 45. Joining two cases could therefore change their codes.
    std::string bytes;
    // Empty when the bytes make no key, as for a sequence cut short. A control byte inside a
    // sequence ends it and still counts: Escape [ 1, a carriage return and A give 13 and 'A'.
    std::vector<int> codes;
};

// The sequences of every terminal family, with their modifiers; each case
// one key or a few, as a terminal sends them.
inline const std::vector<key_case>& terminal_key_cases()
{
    // The modifier number in a sequence is 1 plus the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So
    // 5 is Ctrl and turns the up arrow into 0, 141, and 3 is Alt and gives 0, 152. A 9 is Meta and
    // gives 0, 152 as well, while 7 is Alt with Ctrl and gives 141, as Ctrl wins. Some literals
    // are cut in two because a hexadecimal escape takes in every hexadecimal digit after it: the
    // digit 1 written straight after \x1b would become part of that escape.
    static const std::vector<key_case> cases = {
        {"letters and controls", "aZ\r\t\x03\x15\x04\x17", {'a', 'Z', 13, 9, 3, 21, 4, 23}},
        {"Backspace as DEL and as BS", "\x7f\b", {8, 8}},
        {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {0, 72, 0, 80, 0, 77, 0, 75}},
        {"application-mode arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {0, 72, 0, 80, 0, 77, 0, 75}},
        {"xterm and VTE Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF", {0, 71, 0, 79, 0, 71, 0, 79}},
        {"screen, tmux and Linux Home and End", "\x1b[1~\x1b[4~", {0, 71, 0, 79}},
        {"rxvt Home and End", "\x1b[7~\x1b[8~", {0, 71, 0, 79}},
        {"vt220 editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 82, 0, 83, 0, 73, 0, 81}},
        {"vt100 and xterm F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 59, 0, 60, 0, 61, 0, 62}},
        {"Linux console F1 to F5",
         "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
        {"rxvt F1 to F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {0, 59, 0, 60, 0, 61, 0, 62}},
        {"F5 to F12",
         "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68, 0, 133, 0, 134}},
        {"xterm Ctrl with arrows",
         "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C",
         {0, 141, 0, 145, 0, 115, 0, 116}},
        {"xterm Ctrl with Home, End, PgUp, PgDn, Insert, Delete",
         "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~",
         {0, 119, 0, 117, 0, 132, 0, 118, 0, 146, 0, 147}},
        {"xterm Alt with arrows, Home, End, PgUp, PgDn, Insert, Delete",
         "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~"
         "\x1b[2;3~\x1b[3;3~",
         {0, 152, 0, 160, 0, 155, 0, 157, 0, 151, 0, 159, 0, 153, 0, 161, 0, 162, 0, 163}},
        {"xterm Shift with arrows and Home: as plain", "\x1b[1;2A\x1b[1;2H", {0, 72, 0, 71}},
        {"Meta counts as Alt, Ctrl wins", "\x1b[1;9A\x1b[1;7A", {0, 152, 0, 141}},
        {"xterm Shift, Ctrl and Alt with F1 to F4",
         "\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[1;2S",
         {0, 84, 0, 95, 0, 106, 0, 87}},
        {"xterm Shift, Ctrl and Alt with F5 to F12",
         "\x1b[15;2~\x1b[17;5~\x1b[21;3~\x1b[23;2~\x1b[24;5~\x1b[24;3~",
         {0, 88, 0, 99, 0, 113, 0, 135, 0, 138, 0, 140}},
        {"old xterm and konsole modifier in SS3", "\x1bO2P\x1bO5A\x1bO3Q", {0, 84, 0, 141, 0, 105}},
        {"modifier alone in CSI", "\x1b[5A\x1b[3D", {0, 141, 0, 155}},
        {"rxvt Shift with arrows", "\x1b[a\x1b[b\x1b[c\x1b[d", {0, 72, 0, 80, 0, 77, 0, 75}},
        {"rxvt Ctrl with arrows", "\x1bOa\x1bOb\x1bOc\x1bOd", {0, 141, 0, 145, 0, 116, 0, 115}},
        {"rxvt Shift and Ctrl with Home, End, Delete",
         "\x1b[7$\x1b[8$\x1b[7^\x1b[8^\x1b[3^\x1b[5^",
         {0, 71, 0, 79, 0, 119, 0, 117, 0, 147, 0, 132}},
        {"rxvt Ctrl and Ctrl-Shift with F keys",
         "\x1b[11^\x1b[21^\x1b[23^\x1b[12@",
         {0, 94, 0, 103, 0, 137, 0, 95}},
        {"rxvt Shift with F3 to F10 and F11, F12",
         "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~\x1b[23$\x1b[24$",
         {0, 86, 0, 87, 0, 88, 0, 89, 0, 90, 0, 91, 0, 92, 0, 93, 0, 135, 0, 136}},
        {"rxvt Alt: Escape before the sequence",
         "\x1b\x1b[A\x1b\x1b[5~\x1b\x1bOP\x1b\x1b[11~",
         {0, 152, 0, 153, 0, 104, 0, 104}},
        {"Alt with letters, digits and punctuation",
         "\x1bx\x1bX\x1b"
         "1\x1b"
         "0\x1b-\x1b=\x1b[\x1b;\x1b/",
         {0, 45, 0, 45, 0, 120, 0, 129, 0, 130, 0, 131, 0, 26, 0, 39, 0, 53}},
        {"Alt with Enter, Backspace and Tab", "\x1b\r\x1b\x7f\x1b\t", {0, 28, 0, 14, 0, 165}},
        {"Alt with O", "\x1bO", {0, 24}},
        {"Shift-Tab", "\x1b[Z", {0, 15}},
        {"xterm modifyOtherKeys and the CSI u form",
         "\x1b[27;5;9~\x1b[27;3;97~\x1b[99;5u\x1b[13;5u\x1b[233u",
         {0, 148, 0, 30, 3, 10, 130}},
        {"keypad in application mode", "\x1bOM\x1bOp\x1bOk\x1bOX", {13, '0', '+', '='}},
        {"keys the DOS console lacked give nothing",
         "\x1b[200~x\x1b[>1;2m\x1b[I\x1b[O\x1b[?1;2c\x1b[<0;3;4M\x1b!\x1b\x01",
         {'x'}},
        {"an old-style mouse report is taken whole", "\x1b[M !!y", {'y'}},
        {"lone Escape", "\x1b", {27}},
        {"two Escapes", "\x1b\x1b", {27, 27}},
        {"an Escape before a lone Escape and a key", "\x1b\x1bx", {27, 0, 45}},
        {"a sequence cut short is taken whole", "\x1b[1;", {}},
        {"a sequence broken by a control byte", "\x1b[1\rA", {13, 'A'}},
    };
    // Built on the first call and kept until the program ends, so references to its cases stay
    // good between calls.
    return cases;
}

// Characters typed in UTF-8: code page 437's byte, or nothing.
inline const std::vector<key_case>& typed_character_cases()
{
    // C3 A9 is one character, an e with an acute accent, which code page 437 has at 130. The euro
    // sign has no place there and gives nothing, so only the 'a' after it comes out. In the broken
    // case C3 and E2 96 lack the bytes that should follow, and 80 and FF cannot begin a character;
    // all of them are dropped, but the letters behind them must not be lost.
    static const std::vector<key_case> cases = {
        {"UTF-8 letters", "\xc3\xa9\xc3\x87\xc3\x9f\xc2\xa3", {130, 128, 225, 156}},
        {"UTF-8 three bytes", "\xe2\x96\x91\xe2\x82\xa7", {176, 158}},
        {"UTF-8 a code page 437 lacks",
         "\xe2\x82\xac\xf0\x9f\x98\x80"
         "a",
         {'a'}},
        {"UTF-8 broken",
         "\xc3"
         "a\x80\xff\xe2\x96"
         "b",
         {'a', 'b'}},
    };
    // Shared and constant like the table above, so a test that needs other bytes makes its own
    // copy.
    return cases;
}
