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

#include "terminal/tmux_session.h"

pseudo_terminal_run::pseudo_terminal_run(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& variables,
                                         const std::string& error_path)
{
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::array<char, 128> name{};
    if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0 ||
        ::ptsname_r(controller_, name.data(), name.size()) != 0) {
        return;
    }
    const winsize size{25, 80, 0, 0};
    (void)::ioctl(controller_, TIOCSWINSZ, &size);
    terminal_ = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);

    // Everything the child needs is made before it is forked.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        const auto named_again = [&](const std::string& added) {
            return entry.substr(0, entry.find('=') + 1) == added.substr(0, added.find('=') + 1);
        };
        if (std::none_of(variables.begin(), variables.end(), named_again)) {
            environment.emplace_back(entry);
        }
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argument_copies = arguments;
    std::vector<char*> argv;
    argv.reserve(argument_copies.size() + 1);
    for (std::string& argument : argument_copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    child_ = ::fork();
    if (child_ == 0) {
        (void)::setsid();
        // The session's first terminal opened becomes its controlling one.
        const int terminal = ::open(name.data(), O_RDWR);
        const int error = ::open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (terminal < 0 || error < 0) {
            ::_exit(126);
        }
        (void)::dup2(terminal, STDIN_FILENO);
        (void)::dup2(terminal, STDOUT_FILENO);
        (void)::dup2(error, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    reader_ = std::thread([this] { read_all(); });
}

pseudo_terminal_run::~pseudo_terminal_run()
{
    if (terminal_ >= 0) {
        let_output_flow();
    }
    if (child_ > 0 && !ended_) {
        (void)::kill(child_, SIGKILL);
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
    const bool ended = eventually(
        [&] { return child_ > 0 && ::waitpid(child_, &status, WNOHANG) == child_; }, seconds);
    if (!ended) {
        return std::nullopt;
    }
    ended_ = true;
    // The test's own descriptor is the last on the terminal: closing it
    // lets the reader see the end.
    let_output_flow();
    (void)::close(terminal_);
    terminal_ = -1;
    if (reader_.joinable()) {
        reader_.join();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
