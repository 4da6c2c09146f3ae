/*
 * Starts a program on a chosen CPU, waits for its end and reports its time, status and peak
 * memory. Both run functions go through start_child and wait_for_child; the terminal one also
 * opens a pseudo-terminal and reads it until it closes before it waits. choose_cpus finds one CPU
 * for the timed programs and one for the benchmark itself.
 */
#include "bench/timed_runs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Leaves terminal_bytes alone, because run_in_terminal has already counted it by then.
void take_end(const child_end& end, child_run& run)
{
    run.seconds = end.seconds;
    run.status = end.status;
    run.peak_kib = end.peak_kib;
}

}  // namespace

cpu_choice choose_cpus()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    cpu_choice choice;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return choice;
    }
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpus.push_back(cpu);
        }
    }
    // With CPUs 0 to 7 allowed, timed is 7 and reader 6; a single allowed CPU serves as both.
    if (!cpus.empty()) {
        choice.timed = cpus.back();
        choice.reader = cpus.size() > 1 ? cpus[cpus.size() - 2] : cpus.back();
    }
    return choice;
}

child_run run_redirected(const std::vector<std::string>& arguments, int cpu)
{
    child_setup setup;
    setup.cpu = cpu;
    child_run run;
    take_end(wait_for_child(start_child(arguments, setup)), run);
    return run;
}

child_run run_in_terminal(const std::vector<std::string>& arguments, int cpu)
{
    child_run run;
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        std::exit(1);
    }
    // Copied at once, since ptsname returns a buffer that a later call may overwrite.
    const std::string slave_name = ptsname(master);
    child_setup setup;
    setup.cpu = cpu;
    setup.variables = {"TERM=xterm-256color"};
    // The terminal becomes the child's own, of 80 x 25, on all three
    // standard descriptors.
    setup.arrange = [&slave_name] {
        // Only a session leader can take a controlling terminal, so this has to come before
        // TIOCSCTTY.
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);
        ioctl(slave, TIOCSCTTY, 0);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ioctl(slave, TIOCSWINSZ, &size);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(slave);
    };
    const started_child child = start_child(arguments, setup);
    // Everything the program writes to its terminal is read here and counted;
    // the read fails once the last holder of the terminal has closed it.
    std::array<char, 65536> buffer{};
    // Reading has to come before the wait: a program blocks once the terminal's buffer is full,
    // and the wait would then never end.
    for (;;) {
        const ssize_t got = read(master, buffer.data(), buffer.size());
        if (got > 0) {
            run.terminal_bytes += got;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    take_end(wait_for_child(child), run);
    close(master);
    return run;
}
