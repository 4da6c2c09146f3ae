// A pseudo-terminal of the test's own with a program running on it, in the
// foreground of a session of its own: for what tmux cannot do, holding the
// terminal's output as a stalled link or Ctrl-S would, and keeping every
// byte the program sent.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class pseudo_terminal_run {
public:
    // Runs the program with the variables added to the environment, its
    // standard input and output on the terminal (80 x 25) and its standard
    // error in the file.
    pseudo_terminal_run(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& variables, const std::string& error_path);
    ~pseudo_terminal_run();
    pseudo_terminal_run(const pseudo_terminal_run&) = delete;
    pseudo_terminal_run& operator=(const pseudo_terminal_run&) = delete;

    bool started() const { return child_ > 0; }
    pid_t pid() const { return child_; }
    // The terminal takes no more output until it is let go again.
    void hold_output() const;
    void let_output_flow() const;
    // Everything the program sent so far.
    std::string output() const;
    bool wait_for_output(const std::string& text, double seconds) const;
    // The exit status (128 + the signal that ended it), or nothing when the
    // program is still running after the time.
    std::optional<int> wait_for_end(double seconds);

private:
    void read_all();

    int controller_ = -1;
    int terminal_ = -1;  // the test's own descriptor on the terminal
    pid_t child_ = -1;
    bool ended_ = false;
    mutable std::mutex lock_;
    std::string output_;
    std::thread reader_;
};
