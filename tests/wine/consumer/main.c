/* A C program of someone else's that uses textwin on Windows, as a Turbo C
   program would: <conio.h>, a window, a key. With standard output
   redirected the final screen comes out as text, which the check reads. */
#include <conio.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

int main(void)
{
    static text_window box; /* still shown when the final screen is written */
    int key;
    console_start(CONSOLE_AUTO);
    clrscr();
    if (win_create(&box, 10, 3, 40, 7, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY) != 0) {
        return 2;
    }
    win_puts(&box, WIN_CENTER, 2, BLUE, WHITE, "textwin from C");
    win_show(&box);
    key = getch();
    gotoxy(1, 10);
    cprintf("key %d, then %d", key, kbhit());
    return 0;
}
