/* A game's main loop as Turbo C programs wrote it, in C, for the keyboard
 * tests:
 *
 *   poll_keys [title | ctrl-c]
 *
 * With `title`, first a title screen that waits in `while (!kbhit());` and
 * takes the key; with `ctrl-c`, Ctrl-C is asked for as a key. Then every
 * 300 ms it looks for a key and shows the codes taken so far on row 2, until
 * the process is ended. */
#include <conio.h>
#include <dos.h>
#include <stdio.h>
#include <string.h>
#include <textwin/console_control.h>

int main(int argc, char** argv)
{
    char codes[400] = "";
    if (argc > 1 && strcmp(argv[1], "ctrl-c") == 0) {
        console_ctrl_c_as_key(1);
    }
    clrscr();
    if (argc > 1 && strcmp(argv[1], "title") == 0) {
        cputs("title");
        while (!kbhit()) {
        }
        (void)getch();
        clrscr();
    }
    cputs("playing");
    for (;;) {
        delay(300);
        if (kbhit()) {
            const size_t used = strlen(codes);
            if (used + 8 < sizeof codes) {
                (void)snprintf(codes + used, sizeof codes - used, "%d ", getch());
            }
            gotoxy(1, 2);
            cputs(codes);
        }
    }
}
