// Shows a window and then makes no console call until the file named wake
// appears in the folder given (or a minute has passed), for the test that
// the window shows meanwhile without a flush.
//
//   show_and_sleep FOLDER
#include <windows.h>

#include <cstdio>
#include <string>

#include <textwin/console.h>
#include <textwin/window.h>

namespace {

// Left on the screen at the end, as a program leaves its last window.
text_window box{};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        (void)std::fputs("usage: show_and_sleep FOLDER\n", stderr);
        return 2;
    }
    const std::string wake = std::string(argv[1]) + "\\wake";
    clrscr();
    if (win_create(&box, 10, 5, 50, 9, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY) != 0) {
        return 1;
    }
    win_show(&box);
    win_puts(&box, WIN_CENTER, 2, BLUE, YELLOW, "Shown while asleep");
    for (int waited = 0; waited < 60000; waited += 50) {
        if (GetFileAttributesA(wake.c_str()) != INVALID_FILE_ATTRIBUTES) {
            break;
        }
        Sleep(50);
    }
    return 0;
}
