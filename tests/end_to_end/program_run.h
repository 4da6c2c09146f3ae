// Running the built programs as a user or a script would, and what came of it.
#pragma once

#include <string>
#include <vector>

struct program_run {
    int status;  // the exit status, or 128 + the signal that ended it
    std::string output;
    std::string error_output;
};

// Standard output and standard error go to files, so neither is a terminal.
program_run run_program(const std::vector<std::string>& arguments);

// The programs of this build.
std::string msgveil_program();
std::string make_area_program();
