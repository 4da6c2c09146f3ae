// Shows a window and then makes no console call for four seconds, for the
// test that the window shows meanwhile without a flush.
//
//   show_and_sleep DIRECTORY
//
// Files in DIRECTORY, each whole when it appears: `sleeping` before the
// sleep, `slept` after it, holding the seconds that the sleep had left when
// it ended (0 when no signal cut it short).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "winlib/window.h"

namespace {

// Left on the screen at the end, as a program leaves its last window.
text_window box{};

void write_whole_file(const std::string& path, const std::string& text)
{
    {
        std::ofstream file(path + ".part");
        file << text;
    }
    std::filesystem::rename(path + ".part", path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        (void)std::fputs("usage: show_and_sleep DIRECTORY\n", stderr);
        return 2;
    }
    const std::string directory = argv[1];
    textbackground(BLUE);
    clrscr();
    cputs("working");
    win_create(&box, 20, 8, 60, 12, CYAN, WHITE, BORDER_SINGLE, SHADOW_NONE);
    win_puts(&box, WIN_CENTER, 2, -1, -1, "shown without a flush");
    win_show(&box);
    write_whole_file(directory + "/sleeping", "\n");
    const unsigned left = ::sleep(4);
    write_whole_file(directory + "/slept", std::to_string(left) + "\n");
    return 0;
}
