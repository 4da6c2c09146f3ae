// A text centred on the cursor's line of the console's text window.
#include <cstddef>
#include <cstring>

#include "winlib/cell_heap.h"
#include "winlib/centering.h"
#include <textwin/console.h>
#include <textwin/window.h>

namespace textwin {

namespace {

// Line feed, carriage return and bell move the cursor without taking a
// cell; backspace is counted, as it always was on this line.
constexpr bool counts_on_line(unsigned char byte)
{
    return byte != 10 && byte != 13 && byte != 7;
}

struct line_cut {
    std::size_t bytes;  // of the text kept
    int length;         // counted characters in them
};

// Keeps the text up to, not including, the counted character that would
// pass the window's width.
line_cut cut_to_width(const char* text, int width)
{
    line_cut cut{0, 0};
    for (; text[cut.bytes] != '\0'; ++cut.bytes) {
        if (counts_on_line(static_cast<unsigned char>(text[cut.bytes]))) {
            if (cut.length == width) {
                break;
            }
            ++cut.length;
        }
    }
    return cut;
}

void write_plain(const char* text)
{
    cputs(text);
}

void write_formatted(const char* text)
{
    cprintf("%s", text);
}

void center_line(const char* text, void (*write)(const char*))
{
    if (text == nullptr) {
        return;
    }
    text_info info{};
    gettextinfo(&info);
    const int width = info.winright - info.winleft + 1;
    const int row = info.cury;

    const line_cut cut = cut_to_width(text, width);
    // Cells hold two bytes: room for the kept bytes and the NUL.
    unsigned char* copy = cell_heap_take(cut.bytes / 2 + 1);
    if (copy == nullptr) {
        return;
    }
    std::memcpy(copy, text, cut.bytes);
    copy[cut.bytes] = '\0';

    // A leading line feed takes the text one line down; that line is the
    // one to clear. Off the window's last row gotoxy refuses it, and clreol
    // clears from where the cursor stands.
    gotoxy(1, copy[0] == '\n' ? row + 1 : row);
    clreol();
    gotoxy(centered_lead(width, cut.length) + 1, row);
    write(reinterpret_cast<const char*>(copy));
    cell_heap_release(copy);
}

}  // namespace

}  // namespace textwin

using namespace textwin;

void win_center_line(const char* text)
{
    center_line(text, write_plain);
}

// Data is flat here, so the text needs no far copy; it is written through
// the formatted console output all the same.
void win_center_line_far(const char* text)
{
    center_line(text, write_formatted);
}
