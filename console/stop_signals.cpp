#include "console/console_control.h"

// Until a terminal backend takes the signals, nothing is ever noted.
void console_defer_stop_signals() {}

int console_stop_signal()
{
    return 0;
}
