/*
 * Runs a child program in two steps: start_child forks and execs, and its result goes to
 * wait_for_child, which reaps the child and reports status, time and peak memory. The argument and
 * environment arrays are built in the parent, so the child has only to set its CPU and
 * descriptors, run the caller's hook and exec. A redirection or exec that fails in the child shows
 * only at the wait, as status 127.
 */
#include "tools/child_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

namespace {

// The environment with the variables put in, each in place of one of the
// same name.
std::vector<std::string> environment_with(const std::vector<std::string>& variables)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        const auto named_again = [&](const std::string& added) {
            // The '=' is compared too, so an added PATH=x drops PATH=/bin but keeps PATHEXT=y.
            return entry.substr(0, entry.find('=') + 1) == added.substr(0, added.find('=') + 1);
        };
        if (std::none_of(variables.begin(), variables.end(), named_again)) {
            environment.emplace_back(entry);
        }
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

// The pointers lead into the strings, which must outlive them unchanged; exec finds the end of the
// list by the closing null.
std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int pin_to_cpu(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set);
}

// Started with fork and exec rather than posix_spawn, whose child keeps the
// C library's own thread signals ignored, which a program run from a shell
// never has (and which can stall a sanitizer's leak check at the exit).
started_child start_child(const std::vector<std::string>& arguments, const child_setup& setup)
{
    started_child child;
    if (arguments.empty()) {
        return child;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> argument_copies = arguments;
    const std::vector<char*> argv = pointers_to(argument_copies);
    std::vector<std::string> environment = environment_with(setup.variables);
    const std::vector<char*> envp = pointers_to(environment);
    const bool on_path = arguments[0].find('/') == std::string::npos;
    (void)std::fflush(nullptr);
    child.start = std::chrono::steady_clock::now();
    // A failed fork leaves -1 here, which wait_for_child turns into status 127.
    child.pid = ::fork();
    if (child.pid == 0) {
        if (setup.cpu >= 0) {
            (void)pin_to_cpu(setup.cpu);
        }
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        const auto or_nothing = [nothing](int descriptor) {
            return descriptor >= 0 ? descriptor : nothing;
        };
        if (nothing < 0 || ::dup2(or_nothing(setup.input), STDIN_FILENO) < 0 ||
            ::dup2(or_nothing(setup.output), STDOUT_FILENO) < 0 ||
            ::dup2(or_nothing(setup.error_output), STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        if (setup.arrange) {
            setup.arrange();
        }
        // execvpe searches the caller's own PATH, not the one in envp: a PATH in setup.variables
        // reaches the program but does not decide where it is found.
        if (on_path) {
            ::execvpe(argv[0], argv.data(), envp.data());
        } else {
            ::execve(argv[0], argv.data(), envp.data());
        }
        ::_exit(127);
    }
    return child;
}

child_end wait_for_child(const started_child& child)
{
    child_end end;
    // Must come before the kill, where -1 would signal every process the caller may signal and 0
    // its own group.
    if (child.pid <= 0) {
        return end;
    }
    (void)::kill(child.pid, SIGCONT);
    int status = 0;
    rusage usage{};
    pid_t waited = -1;
    // A signal handled here can interrupt the wait, which then starts again.
    while ((waited = ::wait4(child.pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    end.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - child.start).count();
    if (waited == child.pid) {
        // An exit with 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
        end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        end.peak_kib = usage.ru_maxrss;
    }
    return end;
}
