/*
 * Finds a system tool by trying four fixed directories in order, whatever PATH says, and runs a
 * command to its end, printing the command line and both its outputs when the status is not 0.
 */
#include "system_tool.h"

#include <unistd.h>

#include <iostream>

#include "program_run.h"

std::string system_tool(const std::string& name)
{
    for (const char* directory : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        std::string path = directory + name;
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return "";
}

bool run_tool(const std::vector<std::string>& arguments)
{
    // system_tool gives an empty path for a tool it did not find, so such a command fails here and
    // nothing is started.
    if (arguments.empty() || arguments[0].empty()) {
        return false;
    }
    const program_run run = run_program(arguments);
    if (run.status != 0) {
        std::string line;
        for (const std::string& argument : arguments) {
            line += argument + " ";
        }
        std::cerr << line << "ended with status " << run.status << ":\n"
                  << run.output << run.error_output;
    }
    return run.status == 0;
}
