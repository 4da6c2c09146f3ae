// Terminal control on POSIX: the terminal's size and settings, and writing to
// standard output and standard error, in forms that the signal handlers may
// use too.
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "console/frame_keeper.h"
#include "console/output_error.h"
#include "console/posix/terminal_platform.h"
#include <textwin/console_control.h>

namespace textwin {

namespace {

// The terminal's settings are asked and set on standard output; writes go to
// `output`, a descriptor of the program's own on the same terminal when one
// could be opened.
constexpr int settings_descriptor = STDOUT_FILENO;
volatile std::sig_atomic_t output = STDOUT_FILENO;

volatile std::sig_atomic_t output_gone = 0;
volatile std::sig_atomic_t settings_borrowed = 0;
// A forked child borrows nothing: the terminal's settings are its parent's.
volatile std::sig_atomic_t in_forked_child = 0;
termios settings_found{};
termios settings_wanted{};
volatile std::sig_atomic_t interrupt_as_key = 0;
cc_t interrupt_key_found = 0;

// Once a stop signal is noted, every write left (the last picture, the
// farewell, a line on standard error) ends by a deadline shared by all, on
// a terminal that takes nothing; a write of a signal handler or of a line on
// standard error waits at most as long in any case.
constexpr std::int64_t ending_wait_milliseconds = 400;
std::atomic<std::int64_t> ending_deadline = -1;
constexpr std::int64_t stop_look_milliseconds = 100;

// Two copies, so that a handler always finds a whole farewell while the
// other is being written; `current_farewell` switches only when it is done.
struct farewell_bytes {
    std::array<char, 64> bytes{};
    std::size_t length = 0;
};
std::array<farewell_bytes, 2> farewells{};
volatile std::sig_atomic_t current_farewell = 0;

// Async-signal-safe.
std::int64_t now_milliseconds()
{
    timespec now{};
    (void)::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

bool output_has_gone(int error)
{
    return error == EIO || error == EPIPE || error == ENXIO || error == EBADF;
}

enum wait_rule {
    // As long as it takes, until a stop signal is noted.
    WAIT_UNTIL_STOPPED,
    // At most the ending wait from now (the signal handlers, the last line).
    WAIT_BRIEFLY
};

// The deadline shared by the writes left once a stop signal is noted, or -1
// while none is. Async-signal-safe (the atomic is lock-free).
std::int64_t deadline_after_stop()
{
    if (console_stop_signal() == 0) {
        return -1;
    }
    std::int64_t unset = -1;
    (void)ending_deadline.compare_exchange_strong(unset,
                                                  now_milliseconds() + ending_wait_milliseconds);
    return ending_deadline.load();
}

// 0 when all is written; otherwise the write's error, or EAGAIN when the
// time to wait ran out. Async-signal-safe.
int write_waiting(int descriptor, const char* bytes, std::size_t length, wait_rule rule)
{
    const std::int64_t own_deadline =
        rule == WAIT_BRIEFLY ? now_milliseconds() + ending_wait_milliseconds : -1;
    while (length > 0) {
        std::int64_t deadline = own_deadline;
        if (const std::int64_t shared = deadline_after_stop(); shared >= 0) {
            deadline = deadline < 0 ? shared : std::min(deadline, shared);
        }
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written >= 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        // A terminal that takes nothing (output stopped, a stalled link):
        // the wait gives way to a stop signal. The signal may go to another
        // thread than the one waiting here, so the wait looks for it again
        // every so often.
        const std::int64_t left =
            deadline < 0 ? stop_look_milliseconds : deadline - now_milliseconds();
        if (left <= 0) {
            return EAGAIN;
        }
        pollfd ready{descriptor, POLLOUT, 0};
        (void)::poll(&ready, 1, static_cast<int>(std::min(left, stop_look_milliseconds)));
    }
    return 0;
}

bool write_output(const char* bytes, std::size_t length, wait_rule rule)
{
    if (output_gone != 0) {
        return false;
    }
    const int error = write_waiting(output, bytes, length, rule);
    if (error == 0) {
        return true;
    }
    // Running out of time is the stop's doing, no fault of the output.
    if (error != EAGAIN) {
        note_output_error(error);
    }
    if (output_has_gone(error)) {
        output_gone = 1;
    }
    return false;
}

// A descriptor of the program's own on the pipe that `descriptor` is, which
// never blocks, or -1: a reader that stops reading then cannot hold a write
// past a stop signal's deadline.
int open_pipe_without_blocking(int descriptor)
{
    struct stat theirs {};
    if (::fstat(descriptor, &theirs) != 0 || !S_ISFIFO(theirs.st_mode)) {
        return -1;
    }
    std::array<char, 32> name{};
    (void)std::snprintf(name.data(), name.size(), "/proc/self/fd/%d", descriptor);
    const int opened = ::open(name.data(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat ours {};
    if (opened >= 0 && (::fstat(opened, &ours) != 0 || ours.st_ino != theirs.st_ino ||
                        ours.st_dev != theirs.st_dev)) {
        (void)::close(opened);
        return -1;
    }
    return opened;
}

// A descriptor of the program's own on the terminal or pipe that
// `descriptor` is, which never blocks, or -1. Its own open file, so that the
// shell's (shared with the program's standard descriptors) keeps its
// blocking writes.
int open_without_blocking(int descriptor)
{
    std::array<char, 256> name{};
    if (::isatty(descriptor) != 1 || ::ttyname_r(descriptor, name.data(), name.size()) != 0) {
        return open_pipe_without_blocking(descriptor);
    }
    int opened = ::open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        return -1;
    }
    // With a standard descriptor closed, the open takes its number: the
    // console's own descriptor moves above them, so that standard input
    // stays closed rather than this write-only terminal.
    if (opened <= STDERR_FILENO) {
        const int moved = ::fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        (void)::close(opened);
        if (moved < 0) {
            return -1;
        }
        opened = moved;
    }
    struct stat ours {};
    struct stat theirs {};
    if (::fstat(opened, &ours) != 0 || ::fstat(descriptor, &theirs) != 0 ||
        ours.st_rdev != theirs.st_rdev) {
        (void)::close(opened);
        return -1;
    }
    return opened;
}

bool in_foreground()
{
    return ::tcgetpgrp(settings_descriptor) == ::getpgrp();
}

}  // namespace

bool terminal_in_background()
{
    // A terminal that is not the process's controlling one has no
    // foreground to be out of.
    const pid_t foreground = ::tcgetpgrp(settings_descriptor);
    return foreground != -1 && foreground != ::getpgrp();
}

bool standard_output_is_drawing_terminal()
{
    const char* term = std::getenv("TERM");
    return ::isatty(STDOUT_FILENO) == 1 && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

namespace {

// Whether the character set of the locale the environment names is one of
// the names; asked for without making the locale the program's own.
bool users_codeset_is(std::initializer_list<const char*> names)
{
    const locale_t users = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (users == static_cast<locale_t>(nullptr)) {
        return false;
    }
    const char* codeset = ::nl_langinfo_l(CODESET, users);
    const bool found = codeset != nullptr &&
                       std::any_of(names.begin(), names.end(),
                                   [&](auto name) { return std::strcmp(codeset, name) == 0; });
    ::freelocale(users);
    return found;
}

}  // namespace

bool locale_uses_utf8()
{
    return users_codeset_is({"UTF-8", "utf8"});
}

bool locale_uses_latin1()
{
    return users_codeset_is({"ISO-8859-1", "ISO8859-1", "iso88591"});
}

terminal_size read_terminal_size()
{
    winsize size{};
    if (::ioctl(settings_descriptor, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 ||
        size.ws_row == 0) {
        return {80, 24};
    }
    return {size.ws_col, size.ws_row};
}

void start_terminal_output()
{
    if (output != STDOUT_FILENO) {
        return;
    }
    if (const int opened = open_without_blocking(STDOUT_FILENO); opened >= 0) {
        output = opened;
    }
}

void borrow_terminal_settings()
{
    // A process in the background leaves the settings to the shell, which
    // took the terminal back with its own settings; asking would stop the
    // process with SIGTTOU.
    if (in_forked_child != 0 || !in_foreground()) {
        settings_borrowed = 0;
        return;
    }
    // No handler may run between taking the settings and noting it, or it
    // would give nothing back.
    sigset_t all{};
    sigset_t before{};
    sigfillset(&all);
    (void)::sigprocmask(SIG_BLOCK, &all, &before);
    termios settings{};
    // Borrowed already: continued in front again, the settings are set anew
    // (the shell may have put its own in place meanwhile).
    bool known = settings_borrowed != 0;
    if (!known && ::tcgetattr(settings_descriptor, &settings) == 0) {
        settings_found = settings;
        // Every byte as it was typed, at any time, as the DOS keyboard
        // buffer kept it: no echo, no line editing, no translation of
        // Enter, no flow control (Ctrl-S cannot hold the program). The
        // signal keys stay the terminal's, so that Ctrl-C breaks the program
        // whatever it is doing.
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
        settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        interrupt_key_found = settings.c_cc[VINTR];
        settings_wanted = settings;
        known = true;
    }
    settings_wanted.c_cc[VINTR] =
        interrupt_as_key != 0 ? static_cast<cc_t>(_POSIX_VDISABLE) : interrupt_key_found;
    if (known && ::tcsetattr(settings_descriptor, TCSANOW, &settings_wanted) == 0) {
        settings_borrowed = 1;
    }
    (void)::sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool terminal_settings_cover_input()
{
    if (settings_borrowed == 0) {
        return false;
    }
    struct stat input {};
    struct stat settings {};
    return ::fstat(STDIN_FILENO, &input) == 0 && ::fstat(settings_descriptor, &settings) == 0 &&
           S_ISCHR(input.st_mode) && input.st_rdev == settings.st_rdev;
}

void renew_terminal_settings()
{
    if (settings_borrowed != 0) {
        borrow_terminal_settings();
    }
}

void leave_terminal_settings_in_child()
{
    in_forked_child = 1;
    settings_borrowed = 0;
}

void deliver_interrupt_key(bool as_key)
{
    interrupt_as_key = as_key ? 1 : 0;
    if (settings_borrowed != 0) {
        borrow_terminal_settings();
    }
}

void give_back_terminal_settings()
{
    if (settings_borrowed == 0) {
        return;
    }
    settings_borrowed = 0;
    if (!in_foreground()) {
        return;
    }
    (void)::tcsetattr(settings_descriptor, TCSANOW, &settings_found);
    // Keys typed while the program had the terminal were meant for it, not
    // for the shell that reads next.
    (void)::tcflush(settings_descriptor, TCIFLUSH);
}

bool write_to_output(std::string_view bytes)
{
    // Plain text to a pipe: written through a descriptor that never blocks,
    // so that the deadline after a stop signal holds there as well.
    static std::atomic<bool> pipe_looked_at = false;
    if (!pipe_looked_at.exchange(true)) {
        if (const int opened = open_pipe_without_blocking(STDOUT_FILENO); opened >= 0) {
            output = opened;
        }
    }
    return write_output(bytes.data(), bytes.size(), WAIT_UNTIL_STOPPED);
}

bool standard_error_is_terminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void write_to_standard_error(std::string_view bytes)
{
    const int own = open_without_blocking(STDERR_FILENO);
    (void)write_waiting(own >= 0 ? own : STDERR_FILENO, bytes.data(), bytes.size(), WAIT_BRIEFLY);
    if (own >= 0) {
        (void)::close(own);
    }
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
    lend_terminal_to_handler();
    stop_tone();
    // In the background the screen is the shell's: nothing is sent.
    if (!terminal_in_background()) {
        const farewell_bytes& farewell = farewells[static_cast<std::size_t>(current_farewell)];
        (void)write_output(farewell.bytes.data(), farewell.length, WAIT_BRIEFLY);
    }
    give_back_terminal_settings();
}

}  // namespace textwin
