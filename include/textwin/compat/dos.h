// <dos.h> for a program written for Turbo C: delay, sound and nosound, which
// textwin's console header declares.
#ifndef TEXTWIN_COMPAT_DOS_H
#define TEXTWIN_COMPAT_DOS_H

#include <textwin/console.h>

#endif
