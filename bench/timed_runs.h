// The benchmark's timed programs, through the one runner of child programs
// (tools/child_process.h): each one pinned to one CPU, with its output
// redirected to /dev/null or going to a pseudo-terminal of 80 x 25 that the
// benchmark reads and counts.
#pragma once

#include <string>
#include <vector>

#include "tools/child_process.h"

struct child_run {
    double seconds = 0;       // from the fork to the end of the wait
    long peak_kib = 0;        // peak resident memory
    int status = -1;          // exit status, or 128 + the signal
    long terminal_bytes = 0;  // what it wrote to its terminal
};

// Two CPUs the process may run on, the last two it is allowed: the timed
// programs go to `timed`, the benchmark itself to `reader`.
struct cpu_choice {
    int timed = 0;
    int reader = 0;
};
cpu_choice choose_cpus();

child_run run_redirected(const std::vector<std::string>& arguments, int cpu);
child_run run_in_terminal(const std::vector<std::string>& arguments, int cpu);
