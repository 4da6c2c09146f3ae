// A message box that waits for a key, then gives the screen beneath it
// back and says which key it was.
//
//   message_box [TEXT]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <textwin/console.h>
#include <textwin/window.h>

int main(int argc, char** argv)
{
    const char* text = argc > 1 ? argv[1] : "The job is done.";
    const int width = std::min(static_cast<int>(std::strlen(text)), 60);

    textbackground(BLACK);
    textcolor(LIGHTGRAY);
    clrscr();
    cputs("This line lies beneath the box and comes back when it goes.");

    const int left = 40 - width / 2 - 3;
    text_window box{};
    if (win_create(&box, static_cast<std::int16_t>(left), 1,
                   static_cast<std::int16_t>(left + width + 5), 7, RED, WHITE, BORDER_DOUBLE,
                   SHADOW_DIM) != 0) {
        return 1;
    }
    win_puts(&box, WIN_CENTER, 0, -1, YELLOW, " Message ");
    // Text from outside goes through a _plain writer: "//" in it is no markup.
    win_puts_plain(&box, WIN_CENTER, 2, -1, -1, text);
    win_puts(&box, WIN_CENTER, 4, -1, -1, "Press any key");
    win_show(&box);
    _setcursortype(_NOCURSOR);

    int key = getch();
    int scan_code = 0;
    if (key == 0) {
        scan_code = getch();
    }
    win_destroy(&box);

    gotoxy(1, 3);
    if (key == 0) {
        cprintf("You pressed an extended key, scan code %d.", scan_code);
    } else if (key == EOF) {
        cputs("No key came.");
    } else {
        cprintf("You pressed key %d.", key);
    }
    gotoxy(1, 5);
    _setcursortype(_NORMALCURSOR);
    return 0;
}
