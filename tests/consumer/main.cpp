// Draws a window with the installed interface alone; with standard output
// redirected the final screen comes out as text, which the check reads.
#include <textwin/console.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

#include "own_console.h"

int main()
{
    console_start(CONSOLE_AUTO);
    clrscr();
    static text_window box{};  // still shown when the final screen is written
    if (win_create(&box, 10, 3, 40, 7, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY) != 0) {
        return 2;
    }
    win_puts(&box, WIN_CENTER, 2, BLUE, WHITE, "textwin consumer");
    win_printf_plain(&box, WIN_CENTER, 3, BLUE, WHITE, "%d %d %d", console(), start_tone(5),
                     compose_frame());
    win_show(&box);
    gotoxy(1, 10);
    cputs("done");
    return 0;
}
