/*
 * Runs programs for the tests and collects their status and output. start_program gives the child
 * two unlinked temporary files, and finish_program waits for its end and reads them back, so a
 * child can write much without anyone reading meanwhile. Each background_program has to go through
 * finish_program, even one that did not start, since that is where its descriptors are closed.
 */
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <iostream>

#include "tools/child_process.h"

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

// Takes over the descriptor and closes it. The rewind is needed because the child wrote through
// the same open file, which leaves the shared offset at the end.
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

}  // namespace

background_program start_program(const std::vector<std::string>& arguments,
                                 const std::function<void()>& arrange,
                                 const std::vector<std::string>& variables)
{
    background_program program;
    program.output = temporary_file();
    program.error_output = temporary_file();
    // The pid stays -1 here, while a file that was made stays open until finish_program.
    if (program.output < 0 || program.error_output < 0 || arguments.empty()) {
        return program;
    }
    child_setup setup;
    setup.output = program.output;
    setup.error_output = program.error_output;
    setup.arrange = arrange;
    setup.variables = variables;
    program.pid = start_child(arguments, setup).pid;
    return program;
}

program_run finish_program(background_program* program)
{
    // 127 stands unless there is a child to wait for. The reset at the end makes a second call
    // give 127 and empty texts, not wait again on a pid already reaped.
    program_run run{127, {}, {}};
    if (program->pid > 0) {
        run.status = wait_for_child({program->pid, {}}).status;
    }
    run.output = contents(program->output);
    run.error_output = contents(program->error_output);
    *program = background_program{};
    return run;
}

bool signal_program(pid_t pid, int signal)
{
    return pid > 0 && kill(pid, signal) == 0;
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

bool make_area(const std::string& directory, long records, const std::vector<std::string>& options)
{
    // A test may make an area anew in the same place.
    std::vector<std::string> arguments{make_area_program(), "--force"};
    // The options go before the two positional arguments: "--privacy", "public" with 100000
    // records gives --force --privacy public, the directory, 100000.
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(directory);
    arguments.push_back(std::to_string(records));
    const program_run run = run_program(arguments);
    if (run.status != 0) {
        std::cerr << "msgveil-make-area ended with status " << run.status << ":\n"
                  << run.error_output;
    }
    return run.status == 0;
}
