// The text console: a DOS-style character-cell screen with a text window,
// colours, a cursor, rectangle transfers, a speaker and a timer.
//
// Coordinates are 1-based, column first. `window`, `gettext` and `puttext`
// take screen coordinates; `gotoxy` and the cursor fields of `text_info` are
// relative to the current text window. A cell is a character byte (code page
// 437) followed by an attribute byte: foreground in bits 0-3, background in
// bits 4-6, blink in bit 7.
#pragma once

#include <textwin/export.h>

#ifdef __cplusplus
extern "C" {
#endif

enum COLORS {
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE
};

#define BLINK 128

// Text modes by number: 0, 2 and 7 are monochrome, 1, 3 and 64 colour;
// LASTMODE is the mode before the last switch.
enum text_modes { LASTMODE = -1, BW40 = 0, C40 = 1, BW80 = 2, C80 = 3, MONO = 7, C4350 = 64 };

#define _NOCURSOR 0
#define _SOLIDCURSOR 1
#define _NORMALCURSOR 2

struct text_info {
    unsigned char winleft;
    unsigned char wintop;
    unsigned char winright;
    unsigned char winbottom;
    unsigned char attribute;
    unsigned char normattr;
    unsigned char currmode;
    unsigned char screenheight;
    unsigned char screenwidth;
    unsigned char curx;
    unsigned char cury;
};

// 1: text output that passes the window's right edge goes on at the next row;
// 0: it goes on at the start of the same row.
extern TEXTWIN_API int _wscroll;
// 1 (the start) wrote straight to video memory on DOS, 0 through the BIOS.
// Kept for programs that set it; the console draws the same either way.
extern TEXTWIN_API int directvideo;

// Sets the text window; ignored unless it lies within the screen.
TEXTWIN_API void window(int left, int top, int right, int bottom);
// Moves the cursor within the text window; ignored outside it.
TEXTWIN_API void gotoxy(int x, int y);
// The cursor's column and row within the text window, from 1.
TEXTWIN_API int wherex(void);
TEXTWIN_API int wherey(void);
// Blanks the text window in the current attribute; cursor to 1,1.
TEXTWIN_API void clrscr(void);
// Blanks from the cursor to the window's right edge; the cursor stays.
TEXTWIN_API void clreol(void);
// Inserts a blank row (in the current attribute) at the cursor's row of the
// text window, moving the rows below down and the window's last row out.
TEXTWIN_API void insline(void);
// Deletes the cursor's row of the text window, moving the rows below up;
// the window's last row becomes blank. The cursor stays in both.
TEXTWIN_API void delline(void);
// Writes text at the cursor; 7 rings, 8 steps left, 10 goes down, 13 returns.
// Returns the last byte written, or 0 for an empty text.
TEXTWIN_API int cputs(const char* text);
// Writes one byte at the cursor as cputs does (a line feed only goes down);
// returns it.
TEXTWIN_API int putch(int character);
// As cputs, on the formatted text; returns the number of bytes formatted.
TEXTWIN_API int cprintf(const char* format, ...) TEXTWIN_PRINTF_FORMAT(1, 2);
// Attribute bits 0-3 and 7 from the colour.
TEXTWIN_API void textcolor(int color);
// Attribute bits 4-6 from the colour mod 8.
TEXTWIN_API void textbackground(int color);
// The whole attribute at once: foreground bits 0-3, background 4-6, blink 7.
TEXTWIN_API void textattr(int attribute);
// Sets or clears the foreground's intensity bit (bit 3).
TEXTWIN_API void highvideo(void);
TEXTWIN_API void lowvideo(void);
// The attribute the console started with (normattr, light grey on black).
TEXTWIN_API void normvideo(void);
// Copy a screen rectangle to or from a cell buffer. 1 on success; 0, with
// nothing copied, when the rectangle does not lie within the screen.
// (gettext is declared below.)
TEXTWIN_API int puttext(int left, int top, int right, int bottom, const void* source);
// Copies a screen rectangle to another place of the screen whose top left
// is destleft, desttop; overlapping places are copied as if through a
// buffer. 1 on success; 0, with nothing copied, when either rectangle does
// not lie within the screen.
TEXTWIN_API int movetext(int left, int top, int right, int bottom, int destleft, int desttop);
TEXTWIN_API void gettextinfo(struct text_info* info);
// _NOCURSOR hides the cursor, _NORMALCURSOR and _SOLIDCURSOR show it (a
// terminal shows its own cursor shape for both).
TEXTWIN_API void _setcursortype(int cursor_type);
// Switches the text mode: 0 and 1 are 40 x 25; 2, 3 and 7 are 80 x 25; 64 is
// 80 x 50; LASTMODE the mode before the last switch. The screen is blanked
// in attribute 7, the window is the whole screen, the cursor at 1,1 and
// shown again, the attribute 7. Other modes are ignored.
TEXTWIN_API void textmode(int mode);

// Starts a tone that lasts until nosound.
TEXTWIN_API void sound(unsigned hertz);
TEXTWIN_API void nosound(void);
// Waits; the screen is brought up to date first.
TEXTWIN_API void delay(unsigned milliseconds);

// Keyboard. A key is delivered as the DOS console delivered it: an ordinary
// key as its byte (Enter 13, Backspace 8, Escape 27, Tab 9), an extended key
// as 0 and then, at the next call, its scan code (Up 72, Down 80, Left 75,
// Right 77, Home 71, End 79, PgUp 73, PgDn 81, Insert 82, Delete 83, F1 to
// F10 59 to 68, F11 133, F12 134; with Shift, Ctrl or Alt the DOS codes of
// those). On a terminal the keys are read raw from the console's start to
// its end, so that keys typed ahead arrive as typed, and a character typed
// in UTF-8 or Latin-1 arrives as its code page 437 byte; from any other
// standard input every byte is a key as it is.
//
// Waits for a key (the screen is brought up to date first) and returns it
// without echo; -1 at the end of the input, or when a stop signal that the
// program takes itself (console_defer_stop_signals) has been noted.
TEXTWIN_API int getch(void);
// As getch, and writes an ordinary key at the cursor as cputs would.
TEXTWIN_API int getche(void);
// Nonzero when a key is waiting, so that getch returns without waiting.
TEXTWIN_API int kbhit(void);
// Makes the byte the next key getch returns; -1 (and nothing changes) when
// one is pushed back already or the code is -1.
TEXTWIN_API int ungetch(int code);
// Reads a line with echo: buffer[0] holds the room (at most buffer[0] - 1
// characters are kept; Backspace takes one back, extended keys are passed
// over), Enter ends it. Stores the count in buffer[1] and the text, ended by
// a null byte, from buffer[2], and returns buffer + 2; the buffer needs
// buffer[0] + 2 bytes. Null, with nothing read, when buffer[0] is 0.
TEXTWIN_API char* cgets(char* buffer);
// Reads fields as scanf does, from the keys, each echoed as getche echoes
// it; the key that ends the last field (Enter, say) is pushed back for the
// next getch. The number of fields stored, or EOF at the end of the input
// before the first.
TEXTWIN_API int cscanf(const char* format, ...) TEXTWIN_SCANF_FORMAT(1, 2);
// Writes the prompt, then reads a line without echo: Backspace takes one
// character back, extended keys are passed over, Enter (or the end of the
// input) ends it and moves to the next line. Returns the first 8 characters
// in a buffer of the console's own, which the next call reuses. The POSIX
// getpass of the same form is replaced by this one in a program that uses
// textwin.
TEXTWIN_API char* getpass(const char* prompt);  // NOLINT(readability-redundant-declaration)

#ifdef __cplusplus
}
#endif

// gettext stands outside the C linkage, with a symbol of its own: the C
// library has a gettext (message catalogues, <libintl.h>) that C++ code
// sees through the standard library's headers, and that other libraries
// call. In C++ both may be called; C has one gettext, so a C program takes
// either <conio.h> or <libintl.h>.
// GCC knows the C library's one as a built-in of C in its GNU dialects.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__cplusplus)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wbuiltin-declaration-mismatch"
#endif
TEXTWIN_API int gettext(int left, int top, int right, int bottom, void* dest)
    TEXTWIN_SYMBOL(textwin_gettext);
#if defined(__GNUC__) && !defined(__clang__) && !defined(__cplusplus)
#pragma GCC diagnostic pop
#endif
