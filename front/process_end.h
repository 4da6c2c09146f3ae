// How the front end ends the process: with exit, so that the closing banner,
// installed with atexit, is drawn on every way out. In a file that holds
// nothing else, so that a test can link its own ending in its place (as
// tests/front/process_capture.cpp does, to see what the user would see at
// that moment); the program's own is exit alone.
#pragma once

[[noreturn]] void end_process(int status);
