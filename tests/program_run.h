// The one way the tests run a program: the built programs as a user or a
// script would run them, tmux and the shell for the terminal tests.
#pragma once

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

// The programs of this build.
std::string msgveil_program();
std::string make_area_program();
std::string draw_windows_program();
std::string read_keys_program();
std::string show_and_sleep_program();
std::string end_early_program();
