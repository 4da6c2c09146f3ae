// The one runner of child programs, for the benchmark and the tests alike:
// a program started with fork and exec, its standard descriptors on the
// caller's or on /dev/null, and its end waited for with the time it took and
// the memory it used. POSIX only; no test framework.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct child_setup {
    // Descriptors for the child's standard input, output and error; -1 puts
    // /dev/null there.
    int input = -1;
    int output = -1;
    int error_output = -1;
    // The CPU the child is pinned to before exec; -1 leaves it free.
    int cpu = -1;
    // In the child, just before exec, puts descriptors or a session of the
    // caller's own in place of the ones above, with only calls that are safe
    // between fork and exec.
    std::function<void()> arrange;
    // "NAME=value", added to the environment, each in place of one of the
    // same name.
    std::vector<std::string> variables;
};

struct started_child {
    pid_t pid = -1;  // -1 when it could not be started
    std::chrono::steady_clock::time_point start;
};

struct child_end {
    // The exit status, 128 + the signal that ended it, or 127 when it did not
    // start.
    int status = 127;
    double seconds = 0;  // from the fork to the end of the wait
    long peak_kib = 0;   // its peak resident memory
};

// Starts the program (looked up on PATH when its name has no slash). A
// program that cannot be executed ends with status 127.
started_child start_child(const std::vector<std::string>& arguments, const child_setup& setup);
// Waits for the child to end; a child stopped with SIGSTOP is let go first,
// or the wait would never end.
child_end wait_for_child(const started_child& child);

// Pins the calling process (and so what it starts) to one CPU. 0 when pinned.
int pin_to_cpu(int cpu);
