// A program with signal handlers of its own, for the tests that the console
// hands signals on to them, or leaves signals alone when asked.
//
//   own_handlers keep|alone DIRECTORY
//
// keep:  installs a SIGINT handler before the console starts, draws, and
//        waits until the handler has run; then draws a line and ends with
//        status 0. The handler notes whether the terminal's echo was back on
//        when it ran (`echo_in_handler`: "echo" or "-echo").
// alone: asks the console to leave signals alone, installs a SIGINT handler
//        that gives the terminal back itself and ends the process by the
//        signal, draws, and waits. `signals` says whether the console left
//        SIGTERM, SIGTSTP and SIGWINCH as they were ("left" or "taken").
// Both write `ready` (the process id) once they wait for the signal. Each
// file appears whole.
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <textwin/console.h>
#include <textwin/console_control.h>

namespace {

std::string directory;
volatile std::sig_atomic_t handled = 0;
volatile std::sig_atomic_t echo_when_handled = 0;

void write_whole_file(const std::string& name, const std::string& text)
{
    const std::string path = directory + "/" + name;
    {
        std::ofstream file(path + ".part");
        file << text;
    }
    std::filesystem::rename(path + ".part", path);
}

void note_signal(int)
{
    termios settings{};
    echo_when_handled = ::tcgetattr(STDIN_FILENO, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    handled = 1;
}

void give_back_and_end(int signal)
{
    console_give_back_terminal();
    (void)std::signal(signal, SIG_DFL);
    (void)std::raise(signal);
}

void install(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    (void)::sigaction(signal, &action, nullptr);
}

bool left_as_default(int signal)
{
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

void draw(const char* text)
{
    textbackground(BLUE);
    textcolor(WHITE);
    clrscr();
    cputs(text);
    _setcursortype(_NOCURSOR);
    console_flush();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        (void)std::fputs("usage: own_handlers keep|alone DIRECTORY\n", stderr);
        return 2;
    }
    const std::string mode = argv[1];
    directory = argv[2];
    if (mode == "keep") {
        install(SIGINT, note_signal);
        draw("waiting for SIGINT");
        write_whole_file("ready", std::to_string(::getpid()) + "\n");
        while (handled == 0) {
            delay(20);
        }
        write_whole_file("echo_in_handler", echo_when_handled != 0 ? "echo" : "-echo");
        gotoxy(1, 3);
        cputs("went on after the signal");
        _setcursortype(_NORMALCURSOR);
        return 0;
    }
    if (mode == "alone") {
        console_leave_signals();
        install(SIGINT, give_back_and_end);
        draw("waiting for SIGINT");
        const bool left =
            left_as_default(SIGTERM) && left_as_default(SIGTSTP) && left_as_default(SIGWINCH);
        write_whole_file("signals", left ? "left" : "taken");
        write_whole_file("ready", std::to_string(::getpid()) + "\n");
        for (;;) {
            delay(1000);
        }
    }
    return 2;
}
