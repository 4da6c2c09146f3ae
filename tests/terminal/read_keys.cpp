// Reads keys through the console in a real terminal, for the keyboard tests.
//
//   read_keys
//
// Writes its process id to the file `ready` in the working directory (the
// file appears whole) before it first waits for a key.
// Shows every key's code on row 2 as it comes, until `q`; `n` starts the
// row afresh (a scan code of the same number is no `q` or `n`). Then it is busy
// for a second and a half (row 3 says so) while keys may be typed ahead,
// and shows the codes of the next two keys on row 4. Last it asks kbhit
// again and again (row 5 says "polling") until a key comes, and shows it.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <textwin/console.h>

namespace {

void show_at_row(int row, const std::string& text)
{
    gotoxy(1, row);
    clreol();
    cputs(text.c_str());
}

}  // namespace

int main()
{
    clrscr();
    show_at_row(1, "press keys");
    std::ofstream("ready.part") << ::getpid() << '\n';
    (void)std::rename("ready.part", "ready");
    std::string codes;
    // A scan code after 0 is never `q` or `n`.
    int previous = -1;
    for (int key = getch(); (key != 'q' || previous == 0) && key != EOF;
         previous = key, key = getch()) {
        if (key == 'n' && previous != 0) {
            codes.clear();
        } else {
            codes += std::to_string(key);
            codes += ' ';
        }
        show_at_row(2, codes);
    }
    show_at_row(3, "busy");
    delay(1500);
    const int first = getch();
    const int second = getch();
    show_at_row(4, "later " + std::to_string(first) + " " + std::to_string(second));
    show_at_row(5, "polling");
    while (kbhit() == 0) {
        delay(10);
    }
    show_at_row(6, "polled " + std::to_string(getch()));
    gotoxy(1, 7);
    return 0;
}
