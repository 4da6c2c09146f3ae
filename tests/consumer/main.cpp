// Draws a window with the installed interface alone; with standard output
// redirected the final screen comes out as text, which the check reads. The
// program defines a class or a function of every internal name of textwin
// (own_names.cpp, generated from the library's symbols) and a few by hand
// (own_console.cpp): each must keep its own meaning, and textwin its own.
#include <textwin/console.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

#include "own_console.h"
#include "own_names.h"

int main()
{
    console_start(CONSOLE_AUTO);
    clrscr();
    static text_window box{};  // still shown when the final screen is written
    if (win_create(&box, 10, 3, 40, 7, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY) != 0) {
        return 2;
    }
    win_printf_plain(&box, WIN_LEFT, 1, BLUE, WHITE, "own names %d wrong %d", own_names_count(),
                     own_names_wrong());
    win_puts(&box, WIN_CENTER, 2, BLUE, WHITE, "textwin consumer");
    win_printf_plain(&box, WIN_CENTER, 3, BLUE, WHITE, "%d %d %d", console(), start_tone(5),
                     compose_frame());
    win_show(&box);
    gotoxy(1, 10);
    cputs("done");
    // The final screen is written now; what comes after goes to the ended
    // console, whose delay still waits.
    console_end();
    delay(1);
    return 0;
}
