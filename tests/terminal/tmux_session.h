// A tmux server of a test's own, with one pane of a given size that runs a
// shell script, and the files the script and the program leave behind.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "eventually.h"
#include "program_run.h"

// Single quotes for the shell.
std::string shell_quoted(const std::string& text);

class tmux_session {
public:
    tmux_session(int columns, int rows);
    ~tmux_session();
    tmux_session(const tmux_session&) = delete;
    tmux_session& operator=(const tmux_session&) = delete;

    const std::string& directory() const { return directory_; }
    // The shell command that runs the drawing program on the pane, its
    // standard error kept in the file `stderr`.
    std::string program(const std::string& scene, const std::string& locale) const;
    // Starts the pane with a bash script of these lines (run in the
    // session's directory); false, with the reason reported, when tmux
    // could not be started.
    bool start(const std::string& script);

    // As start, with everything the pane's programs send to the terminal
    // kept, from the first byte, for sent_bytes.
    bool start_keeping_output(const std::string& script);
    std::string sent_bytes() const;

    program_run tmux(std::vector<std::string> arguments) const;
    // The pane's cells with their colours.
    std::string capture() const;
    // A tmux format such as "#{cursor_x}" read on the pane.
    std::string query(const std::string& format) const;
    void type_keys(const std::string& keys) const;

    std::string path(const std::string& name) const;
    bool wait_for_file(const std::string& name, double seconds = 60) const;
    // Waits until the script has marked the pane with this name.
    bool wait_for_mark(const std::string& name, double seconds = 60) const;
    std::string read_file(const std::string& name) const;
    void touch(const std::string& name) const;

private:
    int columns_;
    int rows_;
    std::string directory_;
};
