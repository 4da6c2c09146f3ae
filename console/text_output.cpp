// Text written at the cursor, in the current attribute, within the window.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/console_backend.h"
#include "console/console_state.h"
#include <textwin/console.h>

using namespace textwin;

// Non-zero lets text that passes the window's right edge go on at the next row; with 0 it starts
// again at the left of the same row and overwrites it. A line feed moves down, and scrolls, either
// way.
int _wscroll = 1;
int directvideo = 1;

namespace textwin {

// The edges are inclusive. Rows are copied from the top down, so each is read before it is
// overwritten; a rectangle one row high is only blanked.
void scroll_rectangle_up(console_state& state, int left, int top, int right, int bottom,
                         unsigned char attribute)
{
    // Two bytes a cell, the character and then its attribute: columns 1 to 80 make 160 bytes.
    const auto row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
    for (int y = top; y < bottom; ++y) {
        std::memmove(&state.cells[cell_offset(state, left, y)],
                     &state.cells[cell_offset(state, left, y + 1)], row_bytes);
    }
    note_changed_cells(state, left, top, right, bottom);
    blank_cells(state, left, bottom, right, bottom, attribute);
}

namespace {

void write_byte(console_state& state, unsigned char byte)
{
    switch (byte) {
    case 7:
        state.backend->bell();
        break;
    case 8:
        if (state.cursor_x > state.win_left) {
            --state.cursor_x;
        }
        break;
    // Moves down in the same column; a text needs 13 as well to start at the window's left edge.
    case 10:
        ++state.cursor_y;
        break;
    case 13:
        state.cursor_x = state.win_left;
        break;
    default: {
        const std::size_t at = cell_offset(state, state.cursor_x, state.cursor_y);
        state.cells[at] = byte;
        state.cells[at + 1] = state.attribute;
        note_changed_cells(state, state.cursor_x, state.cursor_y, state.cursor_x, state.cursor_y);
        ++state.cursor_x;
        break;
    }
    }
    // Brings the cursor back into the window before the next byte uses it as a cell position. With
    // a window of 80 by 25, a character at column 80 of row 25 leaves the cursor at 81, then at
    // column 1 of row 26, so the window scrolls at once and the row is 25 again.
    if (state.cursor_x > state.win_right) {
        state.cursor_x = state.win_left;
        if (_wscroll != 0) {
            ++state.cursor_y;
        }
    }
    if (state.cursor_y > state.win_bottom) {
        scroll_rectangle_up(state, state.win_left, state.win_top, state.win_right, state.win_bottom,
                            state.attribute);
        state.cursor_y = state.win_bottom;
    }
}

// Returns the last byte written, 0 for an empty text. The backend is told once for the whole text,
// not for each byte.
int write_bytes(const char* text, std::size_t length)
{
    console_state& state = console();
    unsigned char last = 0;
    for (std::size_t i = 0; i < length; ++i) {
        last = static_cast<unsigned char>(text[i]);
        write_byte(state, last);
    }
    state.backend->screen_changed();
    return last;
}

}  // namespace

}  // namespace textwin

int cputs(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    return write_bytes(text, std::strlen(text));
}

int putch(int character)
{
    const char byte = static_cast<char>(character);
    write_bytes(&byte, 1);
    // Through unsigned char, so that byte 255 comes back as 255 and not as -1.
    return static_cast<unsigned char>(byte);
}

int cprintf(const char* format, ...)
{
    if (format == nullptr) {
        return 0;
    }
    // Most texts fit the stack buffer; a longer one gets a buffer of its size.
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass over the arguments needs its own copy;
    // each way out ends both lists.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return length;
    }
    const auto size = static_cast<std::size_t>(length);
    // The length leaves out the closing null: 255 characters fit the buffer, 256 need the larger
    // one of 257 bytes.
    if (size < sizeof small) {
        va_end(again);
        write_bytes(small, size);
        return length;
    }
    std::vector<char> large(size + 1);
    (void)std::vsnprintf(large.data(), large.size(), format, again);
    va_end(again);
    write_bytes(large.data(), size);
    return length;
}

void clrscr()
{
    console_state& state = console();
    blank_cells(state, state.win_left, state.win_top, state.win_right, state.win_bottom,
                state.attribute);
    state.cursor_x = state.win_left;
    state.cursor_y = state.win_top;
    state.backend->screen_changed();
}

void clreol()
{
    console_state& state = console();
    // From the cursor to the window's right edge, both included; the cursor stays where it is.
    blank_cells(state, state.cursor_x, state.cursor_y, state.win_right, state.cursor_y,
                state.attribute);
    state.backend->screen_changed();
}

void textcolor(int color)
{
    console_state& state = console_for_looking();
    // Keeps the background bits and replaces the rest, the high bit included: 0x17 with colour 14
    // becomes 0x1E.
    state.attribute = static_cast<unsigned char>((state.attribute & 0x70) | (color & 0x8F));
}

void textbackground(int color)
{
    console_state& state = console_for_looking();
    // Only the low three bits of the colour count: 0x1E with colour 4 becomes 0x4E, and 12 gives
    // the same.
    state.attribute = static_cast<unsigned char>((state.attribute & 0x8F) | ((color & 7) << 4));
}
