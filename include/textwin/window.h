// The text window library: framed, optionally shadowed pop-up windows that
// are composed in memory and laid over the console's screen, keeping a copy
// of what they cover; writers that place a line of text in a window row;
// operations on a window's surface; and writers that work on the screen
// directly.
//
// A window's record belongs to the caller and starts zeroed
// (`text_window status_window{};`). `win_create` gives it two cell buffers,
// `win_destroy` takes them back. Integers are 16-bit as in the record; every
// operation given a record that holds no buffers does nothing, but
// `win_mono_colors` maps the colours it is given by the record's display
// kind alone.
#pragma once

#if defined(__cplusplus) && __cplusplus >= 201103L
#include <cstdint>
#else
#include <stdint.h>
#endif

#include <textwin/export.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct text_window text_window;

struct text_window {
    // The rectangle in screen coordinates; while a shadow is drawn it is the
    // window's own rectangle grown by two columns and one row.
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
    // The window's own picture and the screen beneath it, each a cell buffer
    // over the whole rectangle, row by row.
    unsigned char* image;
    unsigned char* saved;
    int16_t shadow;   // SHADOW_ kind drawn; 0 also when it did not fit
    int16_t border;   // BORDER_ style
    int16_t shown;    // 1 while the image is on the screen
    int16_t display;  // DISPLAY_MONO or DISPLAY_COLOR
};

enum text_window_border { BORDER_SINGLE = 1, BORDER_DOUBLE = 2, BORDER_NONE = -1 };

enum text_window_shadow {
    SHADOW_NONE = 0,
    SHADOW_DIM = 1,    // covered characters in light grey on black
    SHADOW_BLACK = 2,  // full blocks in black
    SHADOW_GREY = 3    // full blocks in dark grey
};

enum text_window_display { DISPLAY_MONO = 1, DISPLAY_COLOR = 2 };

// Row alignment; any other value is a column counted from the first text cell.
enum text_window_alignment {
    WIN_PAD = 200,  // left, the rest of the row blanked
    WIN_LEFT = 201,
    WIN_CENTER = 202,
    WIN_RIGHT = 203
};

enum text_window_corner {
    CORNER_TOP_LEFT = 1,
    CORNER_TOP_RIGHT = 2,
    CORNER_BOTTOM_LEFT = 3,
    CORNER_BOTTOM_RIGHT = 4
};

enum text_window_scroll { SCROLL_UP = 1 };

enum text_window_screen_code { SCREEN_SAVE = 1, SCREEN_RESTORE = 2 };

// ---- Record and lifecycle -------------------------------------------------

// Builds the window (left, top, right, bottom give the window proper) in
// memory, without showing it. 0 when built; 1 when the rectangle does not lie
// on the screen or no memory was to be had.
TEXTWIN_API int win_create(text_window* window, int16_t left, int16_t top, int16_t right,
                           int16_t bottom, int16_t background, int16_t foreground,
                           int16_t border_style, int16_t shadow_kind);
// Puts the image on the screen, saving the screen beneath first unless the
// window is already shown. The console's result: 1 drawn, 0 not.
TEXTWIN_API int win_show(text_window* window);
// Gives the saved screen back. The console's result: 1 drawn, 0 not.
TEXTWIN_API int win_hide(text_window* window);
// Hides a shown window and releases both buffers.
TEXTWIN_API void win_destroy(text_window* window);
// On a monochrome display, maps the colours in place: background to 0 or 7,
// foreground to 0, 8 or 15. A null background is read from the window's
// top-left cell (without buffers nothing is then mapped); a null foreground
// is left alone.
TEXTWIN_API void win_mono_colors(text_window* window, int16_t* background, int16_t* foreground);

// ---- Text in window rows --------------------------------------------------
// Colours are 0-15, or -1 to keep what the cell has. Row 0 is the top frame
// row. `win_puts` and `win_printf` understand the colour markup: "//" and one
// of the letters k b g c r m n w K B G C R M Y W switch the foreground.

TEXTWIN_API void win_puts(text_window* window, int16_t alignment, int16_t row, int16_t background,
                          int16_t foreground, const char* text);
TEXTWIN_API void win_printf(text_window* window, int16_t alignment, int16_t row, int16_t background,
                            int16_t foreground, const char* format, ...)
    TEXTWIN_PRINTF_FORMAT(6, 7);
TEXTWIN_API void win_puts_plain(text_window* window, int16_t alignment, int16_t row,
                                int16_t background, int16_t foreground, const char* text);
TEXTWIN_API void win_printf_plain(text_window* window, int16_t alignment, int16_t row,
                                  int16_t background, int16_t foreground, const char* format, ...)
    TEXTWIN_PRINTF_FORMAT(6, 7);
// As win_puts_plain, but byte 255 becomes a yellow light-shade cell.
TEXTWIN_API void win_puts_shade(text_window* window, int16_t alignment, int16_t row,
                                int16_t background, int16_t foreground, const char* text);

// ---- Surface operations ---------------------------------------------------

// Moves the window to a new top-left corner, giving the old place its
// background back. 0 when moved; 1 when refused, nothing changed.
TEXTWIN_API int win_move(text_window* window, int16_t x, int16_t y);
// As win_move, but the old place keeps the window's picture.
TEXTWIN_API int win_move_no_hide(text_window* window, int16_t x, int16_t y);
// New colours for the frame; a new background for the interior, whose cells
// keep their foregrounds. A colour of -1 keeps what the cells have.
TEXTWIN_API void win_recolor(text_window* window, int16_t background, int16_t foreground);
// Blanks the interior cells of one row in the background colour.
TEXTWIN_API void win_clear_row(text_window* window, int16_t row, int16_t background);
// Sets every interior cell (the whole window without a border) to the
// character, and to the foreground unless it is -1.
TEXTWIN_API void win_fill(text_window* window, int16_t foreground, int16_t character);
// Blanks the interior (the whole window without a border), keeping colours.
TEXTWIN_API void win_clear(text_window* window);
TEXTWIN_API void win_put_corner(text_window* window, int16_t corner, int16_t character);
TEXTWIN_API void win_scroll(text_window* window, int16_t direction);

// ---- Screen-level writers -------------------------------------------------

// Clears the cursor's line of the console's text window and prints the text
// centred on it, cut at the window's width; the cursor stays behind it. A
// leading line feed centres the text on the next line.
TEXTWIN_API void win_center_line(const char* text);
// The same, written through cprintf.
TEXTWIN_API void win_center_line_far(const char* text);
// Writes a text onto a screen row from a screen column, cut at the screen's
// last column; a row below 1 is taken as row 1. Colours are not mapped
// for monochrome. The console's window, cursor and attribute stay.
TEXTWIN_API void win_puts_at(int16_t column, int16_t row, int16_t background, int16_t foreground,
                             const char* text);
TEXTWIN_API void win_puts_at_plain(int16_t column, int16_t row, int16_t background,
                                   int16_t foreground, const char* text);
TEXTWIN_API void win_printf_at(int16_t column, int16_t row, int16_t background, int16_t foreground,
                               const char* format, ...) TEXTWIN_PRINTF_FORMAT(5, 6);
TEXTWIN_API void win_printf_at_plain(int16_t column, int16_t row, int16_t background,
                                     int16_t foreground, const char* format, ...)
    TEXTWIN_PRINTF_FORMAT(5, 6);
// Draws a framed box through the console, with a shadow of full blocks in
// the shadow colour unless it is -1, and leaves the console's text window
// inside the box (the whole box for BORDER_NONE). Returns 0; a box that is
// not on the screen or under two cells wide or high is not drawn. Without
// memory it writes "Error Mallocing" and ends the program with status 1.
TEXTWIN_API int win_draw_box(int16_t left, int16_t top, int16_t right, int16_t bottom,
                             int16_t background, int16_t foreground, int16_t border_style,
                             int16_t shadow_color);
// SCREEN_SAVE keeps a copy of the whole screen; SCREEN_RESTORE puts it back
// and lets it go. Returns the copy held after the call, or null.
TEXTWIN_API unsigned char* win_screen(int16_t code);

#ifdef __cplusplus
}
#endif
