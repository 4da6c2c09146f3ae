// Turbo-C-style programs that mix the standard streams with the console,
// for the stdio tests:
//
//   stdio_programs mix | line | menu | system | fork | letters
//
// Each runs in the working directory and waits for a key at its end.
//   mix     printf, cout, puts and putchar between gotoxy, window and cputs,
//           to the bottom row and past it, so that the whole screen scrolls.
//   line    a line editor's questions: scanf, cin and cgets with echo.
//   menu    a menu of four items on rows 5 to 8, the chosen one in white on
//           cyan, moved with Up, Down, Home and End; Enter prints the choice
//           on row 12, Escape leaves.
//   letters code page 437's e acute, u umlaut and a frame line, then ends.
//   system  a picture, then a child through system() that writes over it,
//           says `child_ran` and waits for the file `child_go`.
//   fork    a forked child that prints and calls exit; once it has ended,
//           `after` is written.
#include <unistd.h>

#include <conio.h>
#include <textwin/console_control.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int mix()
{
    textbackground(BLUE);
    clrscr();
    gotoxy(10, 3);
    std::printf("printf at %d,%d", 10, 3);
    cputs(" cputs");
    std::printf("\n");
    std::cout << "cout " << 42 << '\n';
    std::puts("puts");
    std::putchar('A');
    std::putchar('\t');
    std::putchar('B');
    window(40, 10, 60, 12);
    std::printf("past the window: the screen's rules, not the window's");
    window(1, 1, 80, 25);
    gotoxy(1, 25);
    std::printf("bottom line\nscrolled");
    (void)std::fflush(stdout);
    return getch() == EOF ? 1 : 0;
}

int line()
{
    clrscr();
    char name[64] = "";
    std::printf("Name? ");
    if (std::scanf("%63s", name) != 1) {
        return 1;
    }
    std::printf("Hello, %s!\n", name);
    std::printf("Age? ");
    int age = 0;
    std::cin >> age;
    std::cout << "Age " << age << std::endl;
    cputs("Word: ");
    char word[12] = {10};
    cgets(word);
    std::printf("\ncgets %d:", word[1]);
    for (int i = 0; i < word[1]; ++i) {
        std::printf(" %d", static_cast<unsigned char>(word[2 + i]));
    }
    std::printf("\n");
    return getch() == EOF ? 1 : 0;
}

int menu()
{
    static const char* const items[] = {"Open", "Save", "Print", "Quit"};
    constexpr int count = 4;
    int chosen = 0;
    textbackground(BLACK);
    clrscr();
    gotoxy(30, 3);
    cputs("M A I N   M E N U");
    for (;;) {
        for (int i = 0; i < count; ++i) {
            gotoxy(30, 5 + i);
            textbackground(i == chosen ? CYAN : BLACK);
            textcolor(i == chosen ? WHITE : LIGHTGRAY);
            cprintf(" %-10s", items[i]);
        }
        textbackground(BLACK);
        textcolor(LIGHTGRAY);
        int key = getch();
        if (key == 0) {
            key = 256 + getch();
        }
        switch (key) {
        case 256 + 72:
            chosen = (chosen + count - 1) % count;
            break;
        case 256 + 80:
            chosen = (chosen + 1) % count;
            break;
        case 256 + 71:
            chosen = 0;
            break;
        case 256 + 79:
            chosen = count - 1;
            break;
        case 13:
            gotoxy(1, 12);
            std::printf("chose %s\n", items[chosen]);
            break;
        case 27:
            return 0;
        default:
            break;
        }
    }
}

int run_system()
{
    textbackground(BLUE);
    clrscr();
    cputs("parent picture");
    gotoxy(1, 10);
    console_flush();
    // The command processor is the point: a child as a DOS program ran one.
    const int status = std::system(  // NOLINT(cert-env33-c)
        "printf 'child output'; touch child_ran; while [ ! -e child_go ]; do sleep 0.05; done");
    cputs("back");
    return status == 0 && getch() != EOF ? 0 : 1;
}

// The parent leaves its children to the system (SIGCHLD ignored, as a
// program that forks workers does) and learns of the child's end from a
// pipe that the child's end closes.
int run_fork()
{
    (void)std::signal(SIGCHLD, SIG_IGN);
    clrscr();
    cputs("before fork");
    // The frame keeper's thread, started by a change held back, is idle by
    // the fork: the sanitizers' allocator, unlike the C library's, is left
    // locked in a child forked while a thread starts.
    delay(100);
    int ends[2];
    if (::pipe(ends) != 0) {
        return 1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        (void)::close(ends[0]);
        std::printf("child says hi\n");
        std::exit(0);
    }
    (void)::close(ends[1]);
    char byte = 0;
    while (::read(ends[0], &byte, 1) > 0) {
    }
    gotoxy(1, 3);
    cputs("after child");
    console_flush();
    std::ofstream("after.part") << (child > 0 ? 0 : 1) << '\n';
    (void)std::rename("after.part", "after");
    return getch() == EOF ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string scene = argc > 1 ? argv[1] : "";
    if (scene == "mix") {
        return mix();
    }
    if (scene == "line") {
        return line();
    }
    if (scene == "letters") {
        cputs("\x82t\x81-\xc4");
        return 0;
    }
    if (scene == "menu") {
        return menu();
    }
    if (scene == "system") {
        return run_system();
    }
    if (scene == "fork") {
        return run_fork();
    }
    return 2;
}
