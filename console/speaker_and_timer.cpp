/*
 * Passes each sound and delay call straight on to the backend of the state console() returns.
 */
#include "console/console_backend.h"
#include "console/console_state.h"
#include <textwin/console.h>

using namespace textwin;

void sound(unsigned hertz)
{
    console().backend->sound(hertz);
}

void nosound()
{
    console().backend->nosound();
}

void delay(unsigned milliseconds)
{
    console().backend->delay(milliseconds);
}
