// A C++ program of someone else's that uses textwin on Windows, with names
// of its own that textwin's internal ones must not take: a window, a key.
// With standard output redirected the final screen comes out as text, which
// the check reads.
#include <textwin/console.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

#include <string>

namespace {

// As textwin's internal names are; the program's own.
int console_state = 5;
std::string code_page_437_of_utf8(const std::string& text)
{
    return text + " from C++";
}

}  // namespace

int main()
{
    console_start(CONSOLE_AUTO);
    clrscr();
    static text_window box{};  // still shown when the final screen is written
    if (win_create(&box, 10, 3, 40, 7, BLUE, WHITE, BORDER_DOUBLE, SHADOW_GREY) != 0) {
        return 2;
    }
    win_puts(&box, WIN_CENTER, 2, BLUE, WHITE, code_page_437_of_utf8("textwin").c_str());
    win_show(&box);
    const int key = getch();
    gotoxy(1, 10);
    cprintf("key %d, own %d", key, console_state);
    return 0;
}
