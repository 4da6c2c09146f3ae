// A program whose own SIGUSR1 handler prints a line while the program is
// busy writing a count: the console gives the terminal back for the
// handler, and nothing may be drawn over the handler's line until it
// returns.
//
//   handler_while_busy DIRECTORY
//
// Writes `ready` (the process id) once it counts. The handler writes
// "handler begins", waits a tenth of a second (some frame intervals) and
// writes "handler ends"; the program then ends with status 0.
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <textwin/console.h>
#include <textwin/console_control.h>

namespace {

volatile std::sig_atomic_t handled = 0;

void write_line(const char* line, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, line, length);
        if (written <= 0) {
            return;
        }
        line += written;
        length -= static_cast<std::size_t>(written);
    }
}

void print_from_handler(int)
{
    constexpr char begins[] = "handler begins\r\n";
    constexpr char ends[] = "handler ends\r\n";
    write_line(begins, sizeof begins - 1);
    const timespec pause{0, 100'000'000};
    (void)::nanosleep(&pause, nullptr);
    write_line(ends, sizeof ends - 1);
    handled = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        (void)std::fputs("usage: handler_while_busy DIRECTORY\n", stderr);
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = print_from_handler;
    sigemptyset(&action.sa_mask);
    (void)::sigaction(SIGUSR1, &action, nullptr);

    clrscr();
    cputs("counting");
    const std::string ready = std::string(argv[1]) + "/ready";
    {
        std::ofstream file(ready + ".part");
        file << ::getpid() << "\n";
    }
    std::filesystem::rename(ready + ".part", ready);
    // Faster than frames come, so that a change always waits for the next.
    const timespec step{0, 200'000};
    for (long count = 0; handled == 0; ++count) {
        gotoxy(1, 2);
        cprintf("%ld", count);
        (void)::nanosleep(&step, nullptr);
    }
    gotoxy(1, 3);
    cputs("done");
    return 0;
}
