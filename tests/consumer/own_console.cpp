// Names that textwin uses inside; a program may have them as its own.
#include "own_console.h"

#include <cstdlib>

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

// Text centred by this would stand at the right edge.
int centered_lead(int width, int length)
{
    return width - length;
}

// Never called by the program: textwin's own ended console must not get here.
void silent_backend::delay(unsigned)
{
    std::abort();
}
