#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Unlinked at once, and closed on exec but for the child's own copy.
int temporary_file()
{
    char path[] = "/tmp/msgveil-run-XXXXXX";
    const int descriptor = ::mkostemp(path, O_CLOEXEC);
    if (descriptor >= 0) {
        (void)::unlink(path);
    }
    return descriptor;
}

std::string contents(int descriptor)
{
    std::string text;
    if (descriptor < 0) {
        return text;
    }
    (void)::lseek(descriptor, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    (void)::close(descriptor);
    return text;
}

// The environment with the variables put in, each in place of one of the
// same name.
std::vector<std::string> environment_with(const std::vector<std::string>& variables)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        const auto named_again = [&](const std::string& added) {
            return entry.substr(0, entry.find('=') + 1) == added.substr(0, added.find('=') + 1);
        };
        if (std::none_of(variables.begin(), variables.end(), named_again)) {
            environment.emplace_back(entry);
        }
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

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

// Started with fork and exec rather than posix_spawn, whose child keeps the
// C library's own thread signals ignored, which a program run from a shell
// never has (and which can stall a sanitizer's leak check at the exit).
background_program start_program(const std::vector<std::string>& arguments,
                                 const std::function<void()>& arrange,
                                 const std::vector<std::string>& variables)
{
    background_program program;
    program.output = temporary_file();
    program.error_output = temporary_file();
    if (program.output < 0 || program.error_output < 0 || arguments.empty()) {
        return program;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> argument_copies = arguments;
    const std::vector<char*> argv = pointers_to(argument_copies);
    std::vector<std::string> environment = environment_with(variables);
    const std::vector<char*> envp = pointers_to(environment);
    const bool on_path = arguments[0].find('/') == std::string::npos;
    (void)std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 ||
            ::dup2(program.output, STDOUT_FILENO) < 0 ||
            ::dup2(program.error_output, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        if (arrange) {
            arrange();
        }
        if (on_path) {
            ::execvpe(argv[0], argv.data(), envp.data());
        } else {
            ::execve(argv[0], argv.data(), envp.data());
        }
        ::_exit(127);
    }
    program.pid = child;
    return program;
}

program_run finish_program(background_program* program)
{
    program_run run{127, {}, {}};
    if (program->pid > 0) {
        (void)::kill(program->pid, SIGCONT);
        int status = 0;
        pid_t waited = -1;
        while ((waited = ::waitpid(program->pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (waited == program->pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    run.output = contents(program->output);
    run.error_output = contents(program->error_output);
    *program = background_program{};
    return run;
}

program_run run_program(const std::vector<std::string>& arguments)
{
    background_program program = start_program(arguments);
    return finish_program(&program);
}

std::string msgveil_program()
{
    return MSGVEIL_PROGRAM;
}

std::string make_area_program()
{
    return MAKE_AREA_PROGRAM;
}

std::string draw_windows_program()
{
    return DRAW_WINDOWS_PROGRAM;
}

std::string read_keys_program()
{
    return READ_KEYS_PROGRAM;
}

std::string show_and_sleep_program()
{
    return SHOW_AND_SLEEP_PROGRAM;
}

std::string end_early_program()
{
    return END_EARLY_PROGRAM;
}

std::string example_program(const std::string& name)
{
    return std::string(EXAMPLES_DIRECTORY) + "/" + name;
}

std::string own_handlers_program()
{
    return OWN_HANDLERS_PROGRAM;
}
