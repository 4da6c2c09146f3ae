/*
 * Runs a script in a detached tmux server whose socket, script and output files share one
 * temporary directory, so sessions do not meet. start writes run.sh and launches the server; later
 * calls reach that server through the socket path which tmux() puts before their arguments.
 * Progress is polled, by files that appear in the directory or by the pane's title. The destructor
 * ends the server before it removes the directory.
 */
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

std::string shell_quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote
        // and opens them again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

tmux_session::tmux_session(int columns, int rows) : columns_(columns), rows_(rows)
{
    // Short, so that the server's socket path stays within its limit.
    char name[] = "/tmp/msgveil-term.XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the array has to be writable.
    directory_ = ::mkdtemp(name) != nullptr ? name : "";
}

tmux_session::~tmux_session()
{
    (void)tmux({"kill-server"});
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

std::string tmux_session::program(const std::string& scene, const std::string& locale) const
{
    return "LC_ALL=" + locale + " " + shell_quoted(draw_windows_program()) + " " + scene + " " +
           shell_quoted(directory_) + " 2>stderr";
}

bool tmux_session::start(const std::string& script)
{
    {
        // The inner block closes the file, and so flushes it, before bash reads it.
        std::ofstream file(path("run.sh"));
        file << "cd " << shell_quoted(directory_) << "\n" << script;
    }
    const program_run started =
        run_program({"tmux", "-u", "-S", path("socket"), "-f", "/dev/null", "new-session", "-d",
                     "-x", std::to_string(columns_), "-y", std::to_string(rows_),
                     "bash --noprofile --norc " + shell_quoted(path("run.sh"))});
    if (started.status != 0) {
        ADD_FAILURE() << "tmux did not start (status " << started.status << "); is it installed?";
        return false;
    }
    return true;
}

bool tmux_session::start_keeping_output(const std::string& script)
{
    // The script waits for the file go, which is created only once pipe-pane is attached;
    // otherwise its first bytes could be lost.
    if (!start("while [ ! -e go ]; do sleep 0.01; done\n" + script)) {
        return false;
    }
    (void)tmux(
        {"pipe-pane", "-O",
         "cat > " + shell_quoted(path("sent")) + "; touch " + shell_quoted(path("sent.end"))});
    touch("go");
    return true;
}

std::string tmux_session::sent_bytes() const
{
    (void)tmux({"pipe-pane"});
    // Without a command pipe-pane closes the pipe; cat then ends and sent.end appears, so sent is
    // complete when read. On a timeout the result is empty.
    return wait_for_file("sent.end") ? read_file("sent") : std::string();
}

program_run tmux_session::tmux(std::vector<std::string> arguments) const
{
    arguments.insert(arguments.begin(), {"tmux", "-u", "-S", path("socket")});
    return run_program(arguments);
}

std::string tmux_session::capture() const
{
    return tmux({"capture-pane", "-p", "-e", "-N"}).output;
}

std::string tmux_session::query(const std::string& format) const
{
    std::string answer = tmux({"display-message", "-p", format}).output;
    // The line end goes, so that wait_for_mark can compare the title exactly.
    while (!answer.empty() && answer.back() == '\n') {
        answer.pop_back();
    }
    return answer;
}

void tmux_session::type_keys(const std::string& keys) const
{
    (void)tmux({"send-keys", keys});
}

std::string tmux_session::path(const std::string& name) const
{
    return directory_ + "/" + name;
}

bool tmux_session::wait_for_file(const std::string& name, double seconds) const
{
    return eventually([&] { return std::filesystem::exists(path(name)); }, seconds);
}

bool tmux_session::wait_for_mark(const std::string& name, double seconds) const
{
    return eventually([&] { return query("#{pane_title}") == name; }, seconds);
}

std::string tmux_session::read_file(const std::string& name) const
{
    std::ifstream file(path(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void tmux_session::touch(const std::string& name) const
{
    std::ofstream file(path(name));
}
