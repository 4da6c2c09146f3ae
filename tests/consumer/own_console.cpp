// Names that textwin uses inside; a program may have them as its own.
#include "own_console.h"

int console()
{
    return 7;
}

int start_tone(unsigned hertz)
{
    return static_cast<int>(hertz);
}

int compose_frame()
{
    return 3;
}
