// A menu moved with the arrow keys: Up and Down (or Home and End) move the
// bar, Enter chooses, Escape leaves without a choice. The exit status is the
// number of the item chosen, or 0.
#include <array>
#include <cstdio>

#include <textwin/console.h>
#include <textwin/window.h>

namespace {

constexpr std::array<const char*, 5> items = {"New area", "Open area", "Make public",
                                              "Make private", "Quit"};
constexpr int enter_key = 13;
constexpr int escape_key = 27;
// These codes count only after a 0 from getch: on their own, 72 and 80 are the letters H and P.
constexpr int home_scan_code = 71;
constexpr int up_scan_code = 72;
constexpr int end_scan_code = 79;
constexpr int down_scan_code = 80;

// Shared by main and draw_item, so win_create must have filled it before an item is drawn.
text_window menu{};

void draw_item(int item, bool chosen)
{
    // Row 0 holds the title, so item 0 goes on row 1.
    const auto row = static_cast<std::int16_t>(item + 1);
    if (chosen) {
        win_puts_plain(&menu, WIN_PAD, row, BLACK, YELLOW, items[static_cast<std::size_t>(item)]);
    } else {
        win_puts_plain(&menu, WIN_PAD, row, CYAN, BLACK, items[static_cast<std::size_t>(item)]);
    }
}

// The item chosen, or -1 for Escape or the end of the input.
int choose()
{
    int current = 0;
    draw_item(current, true);
    for (;;) {
        int key = getch();
        int next = current;
        if (key == enter_key) {
            return current;
        }
        if (key == escape_key || key == EOF) {
            return -1;
        }
        // An extended key arrives as two reads, Up as 0 and then 72. The second must be taken
        // here, or the next turn would see it as a key of its own.
        if (key == 0) {
            key = getch();
            const int last = static_cast<int>(items.size()) - 1;
            if (key == up_scan_code) {
                // The bar wraps round: with five items, Up from 0 goes to 4 and Down from 4 goes
                // to 0.
                next = current > 0 ? current - 1 : last;
            } else if (key == down_scan_code) {
                next = current < last ? current + 1 : 0;
            } else if (key == home_scan_code) {
                next = 0;
            } else if (key == end_scan_code) {
                next = last;
            }
        }
        // Only the two rows that change are redrawn; an unknown key leaves next equal to current
        // and draws nothing.
        if (next != current) {
            draw_item(current, false);
            draw_item(next, true);
            current = next;
        }
    }
}

}  // namespace

int main()
{
    textbackground(BLUE);
    clrscr();
    _setcursortype(_NOCURSOR);
    textcolor(WHITE);
    cputs(" Up and Down move, Enter chooses, Escape leaves");

    // Five items give 6 + 5 + 1 = 12: the borders take rows 6 and 12, the items rows 7 to 11.
    const auto bottom = static_cast<std::int16_t>(6 + items.size() + 1);
    if (win_create(&menu, 30, 6, 50, bottom, CYAN, BLACK, BORDER_SINGLE, SHADOW_BLACK) != 0) {
        return 1;
    }
    win_puts(&menu, WIN_CENTER, 0, -1, -1, " Menu ");
    for (int item = 0; item < static_cast<int>(items.size()); ++item) {
        draw_item(item, false);
    }
    win_show(&menu);
    const int chosen = choose();
    win_destroy(&menu);

    gotoxy(1, 3);
    if (chosen < 0) {
        cputs("Nothing chosen.");
    } else {
        cprintf("Chosen: %s", items[static_cast<std::size_t>(chosen)]);
    }
    gotoxy(1, 5);
    _setcursortype(_NORMALCURSOR);
    // The -1 of no choice becomes 0, and the last item, index 4, becomes 5.
    return chosen + 1;
}
