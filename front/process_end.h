// How the front end ends the process: with exit, so that the closing banner,
// installed with atexit, is drawn on every way out. A test that runs front-end
// code in a child of its own puts its own ending in place with
// set_process_ending (tests/front/process_capture.cpp sends back what the user
// would see at that moment); the program's own is exit alone.
#pragma once

// An ending in place of exit; it must not return.
using process_ending_call = void (*)(int status);

[[noreturn]] void end_process(int status);
// Null puts exit back.
void set_process_ending(process_ending_call ending);
