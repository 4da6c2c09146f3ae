// Terminal control on POSIX: the terminal's size and settings, and writing to
// standard output, in forms that the signal handlers may use too.
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/platform.h"

namespace {

constexpr int output = STDOUT_FILENO;

volatile std::sig_atomic_t output_gone = 0;
volatile std::sig_atomic_t settings_borrowed = 0;
termios settings_found{};

// Two copies, so that a handler always finds a whole farewell while the
// other is being written; `current_farewell` switches only when it is done.
struct farewell_bytes {
    std::array<char, 64> bytes{};
    std::size_t length = 0;
};
std::array<farewell_bytes, 2> farewells{};
volatile std::sig_atomic_t current_farewell = 0;

bool output_has_gone(int error)
{
    return error == EIO || error == EPIPE || error == ENXIO || error == EBADF;
}

// Async-signal-safe; `wait_when_full` (poll) only outside the handlers.
bool write_all(const char* bytes, std::size_t length, bool wait_when_full)
{
    while (length > 0 && output_gone == 0) {
        const ssize_t written = ::write(output, bytes, length);
        if (written >= 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_when_full) {
            pollfd ready{output, POLLOUT, 0};
            (void)::poll(&ready, 1, -1);
            continue;
        }
        if (output_has_gone(errno)) {
            output_gone = 1;
        }
        return false;
    }
    return output_gone == 0;
}

}  // namespace

bool standard_output_is_terminal()
{
    return ::isatty(output) == 1;
}

bool locale_uses_utf8()
{
    // The locale the environment names, asked for without making it the
    // program's own.
    const locale_t users = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (users == static_cast<locale_t>(nullptr)) {
        return false;
    }
    const char* codeset = ::nl_langinfo_l(CODESET, users);
    const bool utf8 = codeset != nullptr &&
                      (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    ::freelocale(users);
    return utf8;
}

terminal_size read_terminal_size()
{
    winsize size{};
    if (::ioctl(output, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return {80, 24};
    }
    return {size.ws_col, size.ws_row};
}

void borrow_terminal_settings()
{
    // A process in the background leaves the settings to the one in front;
    // asking would stop it with SIGTTOU.
    if (settings_borrowed != 0 || ::tcgetpgrp(output) != ::getpgrp()) {
        return;
    }
    // No handler may run between taking the settings and noting it, or it
    // would give nothing back.
    sigset_t all{};
    sigset_t before{};
    sigfillset(&all);
    (void)::sigprocmask(SIG_BLOCK, &all, &before);
    termios settings{};
    if (::tcgetattr(output, &settings) == 0) {
        settings_found = settings;
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
        if (::tcsetattr(output, TCSANOW, &settings) == 0) {
            settings_borrowed = 1;
        }
    }
    (void)::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void give_back_terminal_settings()
{
    if (settings_borrowed != 0) {
        (void)::tcsetattr(output, TCSANOW, &settings_found);
        settings_borrowed = 0;
    }
}

bool write_to_output(std::string_view bytes)
{
    return write_all(bytes.data(), bytes.size(), true);
}

void set_terminal_farewell(std::string_view bytes)
{
    const std::sig_atomic_t next = 1 - current_farewell;
    farewell_bytes& spare = farewells[static_cast<std::size_t>(next)];
    spare.length = std::min(bytes.size(), spare.bytes.size());
    std::copy_n(bytes.begin(), spare.length, spare.bytes.begin());
    current_farewell = next;
}

void say_terminal_farewell()
{
    stop_tone();
    const farewell_bytes& farewell = farewells[static_cast<std::size_t>(current_farewell)];
    (void)write_all(farewell.bytes.data(), farewell.length, false);
    give_back_terminal_settings();
}
