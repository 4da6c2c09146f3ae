#include "front/exit_banner.h"

#include "front/status_window.h"
#include <textwin/console.h>
#include <textwin/window.h>

void exit_banner()
{
    _setcursortype(_NORMALCURSOR);
    // The banner takes the status window's place and looks. It is never
    // taken away: it stays on screen after the process has ended, and its
    // record stays with it until then.
    static text_window banner_window{};
    create_status_window(&banner_window);
    win_puts(&banner_window, WIN_CENTER, 1, STATUS_BACKGROUND, LIGHTCYAN, "Thank You For");
    win_puts(&banner_window, WIN_CENTER, 2, STATUS_BACKGROUND, LIGHTCYAN, "Using");
    win_puts(&banner_window, WIN_CENTER, 3, STATUS_BACKGROUND, WHITE, "MSGVEIL 1.1");
    win_puts(&banner_window, WIN_CENTER, 5, STATUS_BACKGROUND, WHITE, "From //RVORT//Cbyte");
    win_show(&banner_window);
    window(1, 1, 80, 25);
    gotoxy(79, 24);
}
