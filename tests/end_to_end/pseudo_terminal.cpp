/*
 * Starts a program on a new pseudo-terminal and gathers what it sends in a background thread. The
 * constructor opens both ends and starts the child, read_all() fills output_ under lock_ while the
 * test polls it, and wait_for_end() or the destructor reaps the child. The thread normally ends
 * once the last descriptor on the terminal side is closed, so both close terminal_ before joining
 * it.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "program_run.h"
#include "terminal/tmux_session.h"

pseudo_terminal_run::pseudo_terminal_run(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& variables,
                                         const std::string& error_path)
{
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::array<char, 128> name{};
    if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0 ||
        ::ptsname_r(controller_, name.data(), name.size()) != 0) {
        // child_ stays -1, so started() is false; no thread runs yet, and the destructor closes
        // controller_ if it was opened.
        return;
    }
    const winsize size{25, 80, 0, 0};
    (void)::ioctl(controller_, TIOCSWINSZ, &size);
    // Opened before the child starts and kept, so the terminal outlives the program and tcflow()
    // has a descriptor to act on.
    terminal_ = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);

    const std::string terminal_name = name.data();
    background_program program = start_program(
        arguments,
        [&] {
            (void)::setsid();
            // The session's first terminal opened becomes its controlling one.
            const int terminal = ::open(terminal_name.c_str(), O_RDWR);
            const int error = ::open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (terminal < 0 || error < 0) {
                ::_exit(126);
            }
            (void)::dup2(terminal, STDIN_FILENO);
            (void)::dup2(terminal, STDOUT_FILENO);
            (void)::dup2(error, STDERR_FILENO);
        },
        variables);
    // Its output and error go to the terminal and the file instead.
    (void)::close(program.output);
    (void)::close(program.error_output);
    child_ = program.pid;
    reader_ = std::thread([this] { read_all(); });
}

pseudo_terminal_run::~pseudo_terminal_run()
{
    // The order matters: the child is killed and terminal_ closed before the join, or the reader
    // would stay blocked in read(), and controller_ is closed last because the reader still uses
    // it.
    if (terminal_ >= 0) {
        let_output_flow();
    }
    if (child_ > 0 && !ended_) {
        (void)signal_program(child_, SIGKILL);
        (void)::waitpid(child_, nullptr, 0);
    }
    if (terminal_ >= 0) {
        (void)::close(terminal_);
    }
    if (reader_.joinable()) {
        reader_.join();
    }
    if (controller_ >= 0) {
        (void)::close(controller_);
    }
}

void pseudo_terminal_run::read_all()
{
    // Until the last descriptor on the terminal is closed (EIO).
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(controller_, buffer.data(), buffer.size());
        if (got > 0) {
            const std::lock_guard<std::mutex> guard(lock_);
            output_.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

void pseudo_terminal_run::hold_output() const
{
    (void)::tcflow(terminal_, TCOOFF);
}

void pseudo_terminal_run::let_output_flow() const
{
    (void)::tcflow(terminal_, TCOON);
}

std::string pseudo_terminal_run::output() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return output_;
}

bool pseudo_terminal_run::wait_for_output(const std::string& text, double seconds) const
{
    return eventually([&] { return output().find(text) != std::string::npos; }, seconds);
}

std::optional<int> pseudo_terminal_run::wait_for_end(double seconds)
{
    int status = 0;
    // Without the child_ test, a failed start would pass -1 to waitpid(), whose error result of -1
    // would equal child_ and look like an end.
    const bool ended = eventually(
        [&] { return child_ > 0 && ::waitpid(child_, &status, WNOHANG) == child_; }, seconds);
    if (!ended) {
        return std::nullopt;
    }
    // The child is reaped and its process number may be reused, so the destructor must not signal
    // it.
    ended_ = true;
    // The test's own descriptor is the last on the terminal: closing it
    // lets the reader see the end.
    let_output_flow();
    (void)::close(terminal_);
    // Keeps the destructor from closing the same number again, when it may belong to another file.
    terminal_ = -1;
    if (reader_.joinable()) {
        reader_.join();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
