/* A form as Turbo C programs asked for their input: a number through
 * cscanf, a password through getpass, then a key to end. The cursor is
 * hidden for the last screen and the program sets the text mode back
 * before it ends, as such programs did to leave DOS a cursor. */
#include <conio.h>
#include <stdio.h>
#include <string.h>

int main(void)
{
    int age = 0;
    int fields;
    int after;
    char *password;

    clrscr();
    cputs("Age: ");
    fields = cscanf("%d", &age);
    /* The Enter that ended the number waits for the next getch. */
    after = getch();
    gotoxy(1, 3);
    cprintf("fields %d age %d then %d", fields, age, after);
    gotoxy(1, 4);
    password = getpass("Password: ");
    cprintf("password %s (%d) at %d,%d", password, (int)strlen(password), wherex(), wherey());
    gotoxy(1, 7);
    _setcursortype(_NOCURSOR);
    cputs("press a key");
    (void)getch();
    textmode(C80);
    return 0;
}
