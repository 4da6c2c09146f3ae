/* A C program written the way Turbo C programs were: <conio.h> and <dos.h>
 * as on DOS, a text window, colours and cprintf; and a framed window of
 * textwin's own. With standard output redirected the final screen comes out
 * as text, which the check reads; the exit status says whether the console
 * answered as DOS did. */
#include <conio.h>
#include <dos.h>
#include <stdio.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

static int failures = 0;

static int gettextinfo_attribute(void)
{
    struct text_info info;
    gettextinfo(&info);
    return info.attribute;
}

static void expect(int got, int want, const char *what)
{
    if (got != want) {
        fprintf(stderr, "conio_report: %s is %d, not %d\n", what, got, want);
        ++failures;
    }
}

int main(void)
{
    struct text_info info;
    char line[20];

    textbackground(BLACK);
    textcolor(LIGHTGRAY);
    clrscr();
    gotoxy(30, 2);
    cputs("C REPORT");

    window(11, 4, 40, 8);
    textbackground(BLUE);
    textcolor(YELLOW + BLINK);
    clrscr();
    cprintf("%-6s%5d\r\n", "total", 42);
    gettextinfo(&info);
    expect(info.winleft, 11, "winleft");
    expect(info.wintop, 4, "wintop");
    expect(info.curx, 1, "curx after CR LF");
    expect(info.cury, 2, "cury after CR LF");
    expect(info.attribute, BLINK | (BLUE << 4) | YELLOW, "attribute");
    expect(info.screenwidth, 80, "screenwidth");

    sprintf(line, "%d of %d", 3, 4);
    cputs(line);
    expect(wherex(), 7, "wherex");
    expect(wherey(), 2, "wherey");
    putch('!');
    highvideo();
    expect(gettextinfo_attribute(), BLINK | (BLUE << 4) | YELLOW, "attribute after highvideo");
    normvideo();
    expect(gettextinfo_attribute(), LIGHTGRAY, "attribute after normvideo");
    /* A row pushed in above "total" and taken out again. */
    gotoxy(1, 1);
    insline();
    delline();
    directvideo = 0;
    _setcursortype(_SOLIDCURSOR);
    expect(movetext(11, 4, 22, 5, 11, 10), 1, "movetext");
    delay(1);
    nosound();

    window(1, 1, 80, 25);
    {
        static text_window box;
        if (win_create(&box, 45, 4, 70, 6, CYAN, BLACK, BORDER_SINGLE, SHADOW_NONE) != 0) {
            return 2;
        }
        win_puts(&box, WIN_CENTER, 1, CYAN, BLACK, "framed in C");
        win_show(&box);
    }
    gotoxy(1, 12);
    textattr(LIGHTGRAY);
    cputs("done");
    expect(console_output_error(), 0, "the output error");
    return failures == 0 ? 0 : 1;
}
