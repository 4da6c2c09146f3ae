/*
 * Runs a command as a child process pinned to one CPU and takes its wall time, exit status and
 * peak memory. Both ways of running start the clock just before the fork, let the child pin
 * itself, set up its standard streams and execute the command, and end with the same reaping step.
 * One discards the output; the other gives the child a pseudo-terminal and drains it.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using clock_type = std::chrono::steady_clock;

// The pointers lead into the caller's strings, so those must stay unchanged until the exec; the
// closing null is where execvp stops.
std::vector<char*> argument_vector(std::vector<std::string>& arguments)
{
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        vector.push_back(argument.data());
    }
    vector.push_back(nullptr);
    return vector;
}

void finish_child(pid_t child, clock_type::time_point start, child_run& run)
{
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // Read after the reap, so the time covers fork, exec, the run and the exit.
    run.seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    // A child killed by a signal gets 128 plus the signal's number, so SIGKILL (9) gives 137 and
    // can't pass for success.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peak_kib = usage.ru_maxrss;
}

}  // namespace

int pin_to_cpu(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set);
}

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
    if (!cpus.empty()) {
        choice.timed = cpus.back();
        // With CPUs 0 to 3 allowed, 3 is timed and 2 reads; with a single one, both are the same.
        choice.reader = cpus.size() > 1 ? cpus[cpus.size() - 2] : cpus.back();
    }
    return choice;
}

child_run run_redirected(const std::vector<std::string>& arguments, int cpu)
{
    std::vector<std::string> copy = arguments;
    std::vector<char*> vector = argument_vector(copy);
    child_run run;
    const auto start = clock_type::now();
    const pid_t child = fork();
    if (child == 0) {
        (void)pin_to_cpu(cpu);
        const int null_device = open("/dev/null", O_RDWR);
        dup2(null_device, STDIN_FILENO);
        dup2(null_device, STDOUT_FILENO);
        dup2(null_device, STDERR_FILENO);
        execvp(vector[0], vector.data());
        // Reached only when the exec failed; _exit leaves alone the stdio buffers copied from the
        // parent, which exit would flush a second time.
        _exit(127);
    }
    finish_child(child, start, run);
    return run;
}

child_run run_in_terminal(const std::vector<std::string>& arguments, int cpu)
{
    std::vector<std::string> copy = arguments;
    std::vector<char*> vector = argument_vector(copy);
    child_run run;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        std::exit(1);
    }
    const std::string slave_name = ptsname(master);
    const auto start = clock_type::now();
    const pid_t child = fork();
    if (child == 0) {
        (void)pin_to_cpu(cpu);
        // Taking a controlling terminal needs a session leader that has none yet.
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
        close(master);
        setenv("TERM", "xterm-256color", 1);
        execvp(vector[0], vector.data());
        _exit(127);
    }
    // Everything the program writes to its terminal is read here and counted;
    // the read fails once the last holder of the terminal has closed it.
    std::array<char, 65536> buffer{};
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
    // Reaped only after the draining: a child blocked on a full terminal buffer would never exit.
    finish_child(child, start, run);
    close(master);
    return run;
}
