#include "front/status_window.h"

void create_status_window(text_window* window)
{
    win_create(window, 25, 5, 56, 11, STATUS_BACKGROUND, STATUS_FOREGROUND, BORDER_DOUBLE,
               SHADOW_GREY);
}
