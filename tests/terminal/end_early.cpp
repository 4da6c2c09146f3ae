// Starts and ends the console itself, then goes on as a plain program, for
// the tests of an explicit start and end.
//
//   end_early
//
// Draws a line, ends the console, writes "echo" or "-echo" to the file
// `echo_after_end` (the terminal's echo setting then) when standard input is
// a terminal, runs a child (whose end must not take the terminal again) and
// writes the echo setting after it to `echo_after_child`, prints a line
// with printf, and writes a console line that is never shown.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <textwin/console.h>
#include <textwin/console_control.h>

int main()
{
    console_start(CONSOLE_AUTO);
    textcolor(YELLOW);
    cputs("drawn before the end");
    gotoxy(1, 2);
    console_end();
    const auto note_echo = [](const char* name) {
        termios settings{};
        if (::tcgetattr(STDIN_FILENO, &settings) == 0) {
            std::ofstream(name) << ((settings.c_lflag & ECHO) != 0 ? "echo" : "-echo");
        }
    };
    note_echo("echo_after_end");
    (void)std::system("true");  // NOLINT(cert-env33-c): a child, as the point
    note_echo("echo_after_child");
    (void)std::printf("printed after the end\n");
    (void)std::fflush(stdout);
    gotoxy(1, 5);
    cputs("never shown");
    delay(50);
    return 0;
}
