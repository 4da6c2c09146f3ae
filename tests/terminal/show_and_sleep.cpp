// Shows a window and then makes no console call, sleeping until the test
// lets it go, for the test that the window shows meanwhile without a flush.
//
//   show_and_sleep DIRECTORY
//
// Files in DIRECTORY, each whole when it appears: `sleeping` before the
// sleep; the test makes `wake` to end it; `slept` after it, holding how many
// of its short sleeps a signal cut short (0 when none). The sleep ends by
// itself after two minutes, should no test be there to end it.
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <textwin/console.h>
#include <textwin/window.h>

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
    int cut_short = 0;
    for (int naps = 0; naps < 1200 && !std::filesystem::exists(directory + "/wake"); ++naps) {
        const timespec nap{0, 100L * 1000 * 1000};
        timespec left{};
        if (::nanosleep(&nap, &left) != 0) {
            ++cut_short;
        }
    }
    write_whole_file(directory + "/slept", std::to_string(cut_short) + "\n");
    return 0;
}
