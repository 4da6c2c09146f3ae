/*
 * Runs a program to its end and collects its exit status and both output streams. The streams go
 * to separate temporary files that the parent reads only after waitpid, so a large output cannot
 * fill a pipe and stall the child.
 */
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int temporary_file()
{
    char path[] = "/tmp/msgveil-run-XXXXXX";
    const int descriptor = mkstemp(path);
    // The open descriptor keeps the nameless file alive until contents() closes it.
    unlink(path);
    return descriptor;
}

std::string contents(int descriptor)
{
    std::string text;
    // The child wrote through the same file offset, which now stands at the end of its output.
    lseek(descriptor, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t got = 0; (got = read(descriptor, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(descriptor);
    return text;
}

}  // namespace

program_run run_program(const std::vector<std::string>& arguments)
{
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        vector.push_back(const_cast<char*>(argument.c_str()));
    }
    vector.push_back(nullptr);
    const int output = temporary_file();
    const int error_output = temporary_file();
    (void)std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(error_output, STDERR_FILENO);
        execv(vector[0], vector.data());
        // Reached only when execv fails; _exit skips the exit handlers copied from the parent by
        // fork.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    program_run run{};
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.output = contents(output);
    run.error_output = contents(error_output);
    return run;
}

std::string msgveil_program()
{
    return MSGVEIL_PROGRAM;
}

std::string make_area_program()
{
    return MAKE_AREA_PROGRAM;
}
