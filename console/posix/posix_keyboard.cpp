// Reading keys on POSIX: raw terminal input while the program waits for a
// key, and standard input's bytes.
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "console/posix/terminal_platform.h"

namespace textwin {

namespace {

constexpr int input = STDIN_FILENO;

bool key_mode_on = false;
// Holds meaningful settings only while key_mode_on is true.
termios settings_before_keys{};

bool in_foreground()
{
    return ::tcgetpgrp(input) == ::getpgrp();
}

// With ISIG off the terminal raises no signal for its control characters, so the key counts as 0,
// meaning none.
unsigned char signal_key(const termios& settings, int which)
{
    return (settings.c_lflag & ISIG) != 0 ? settings.c_cc[which] : 0;
}

}  // namespace

bool standard_input_is_terminal()
{
    return ::isatty(input) == 1;
}

signal_keys enter_key_mode()
{
    // A second call while the mode is on stops here; otherwise the raw settings would be saved as
    // the ones to restore. In the background, tcsetattr would stop the process with SIGTTOU.
    if (key_mode_on || !standard_input_is_terminal() || !in_foreground()) {
        return {0, 0, 0};
    }
    termios settings{};
    if (::tcgetattr(input, &settings) != 0) {
        return {0, 0, 0};
    }
    settings_before_keys = settings;
    settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON);
    // Without ISIG, Ctrl-C arrives as byte 3 rather than as SIGINT, so the caller needs the
    // returned keys to recognise it.
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN | ISIG);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(input, TCSANOW, &settings) != 0) {
        return {0, 0, 0};
    }
    // Set only once the terminal has taken the settings, so leave_key_mode restores nothing after
    // a failed call.
    key_mode_on = true;
    return {signal_key(settings_before_keys, VINTR), signal_key(settings_before_keys, VQUIT),
            signal_key(settings_before_keys, VSUSP)};
}

void leave_key_mode()
{
    if (key_mode_on) {
        (void)::tcsetattr(input, TCSANOW, &settings_before_keys);
        key_mode_on = false;
    }
}

int wait_for_input(int milliseconds)
{
    pollfd ready{input, POLLIN, 0};
    const int result = ::poll(&ready, 1, milliseconds);
    // An interrupting signal ends the wait here too, with EINTR, unlike in read_input, which tries
    // again.
    if (result < 0) {
        return -1;
    }
    return result > 0 ? 1 : 0;
}

long read_input(unsigned char* bytes, unsigned long size)
{
    for (;;) {
        const ssize_t got = ::read(input, bytes, size);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

}  // namespace textwin
