// How the front end ends the process: with exit, so that the closing banner,
// installed with atexit, is drawn on every way out.
#pragma once

[[noreturn]] void end_process(int status);

// Test seam: called in place of exit. An ender that returns is followed by
// exit all the same.
using process_ender = void (*)(int status);
void set_process_ender(process_ender ender);
