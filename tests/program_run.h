// The one way the tests run a program: the built programs as a user or a
// script would run them, tmux and the shell for the terminal tests.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct program_run {
    int status;  // the exit status, 128 + the signal that ended it, or 127 when it did not start
    std::string output;
    std::string error_output;
};

// Runs the program (looked up on PATH when its name has no slash) and waits
// for it to end. Standard input is /dev/null; standard output and standard
// error go to files, so neither is a terminal, and come back whole.
program_run run_program(const std::vector<std::string>& arguments);

// The same in two steps, for a test that works beside the program while it
// runs: pid is -1 when it could not be started.
struct background_program {
    pid_t pid = -1;
    int output = -1;
    int error_output = -1;
};
// In the child, just before exec, `arrange` (when given) puts descriptors or
// a session of the test's own in place of the ones above, with only calls
// that are safe between fork and exec. `variables` ("NAME=value") are added
// to the environment, each in place of one of the same name.
background_program start_program(const std::vector<std::string>& arguments,
                                 const std::function<void()>& arrange = {},
                                 const std::vector<std::string>& variables = {});
// Waits for the program to end; a program stopped with SIGSTOP is let go
// first, or the wait would never end.
program_run finish_program(background_program* program);

// Sends the signal to one process of the test's own. A pid of 0 or less
// (a program that did not start, a child not found) gets nothing and the
// call says false: kill() would take it as the test's process group, or as
// every process the superuser may signal, other people's work included.
bool signal_program(pid_t pid, int signal);

// The programs of this build.
std::string msgveil_program();
std::string make_area_program();
std::string draw_windows_program();
std::string read_keys_program();
std::string show_and_sleep_program();
std::string end_early_program();
std::string own_handlers_program();
// An example program of the window library, by its name.
std::string example_program(const std::string& name);

// An area of `records` records made by msgveil-make-area with the options,
// anew where one already is; false, with what the tool said on the test's
// standard error, when it failed.
bool make_area(const std::string& directory, long records,
               const std::vector<std::string>& options = {});
