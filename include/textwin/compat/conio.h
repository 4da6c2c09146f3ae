// <conio.h> for a program written for Turbo C: textwin's console calls.
// Found only through textwin's own compiler flags (pkg-config, the CMake
// package), so that no other program sees it.
#ifndef TEXTWIN_COMPAT_CONIO_H
#define TEXTWIN_COMPAT_CONIO_H

#include <textwin/console.h>

#endif
