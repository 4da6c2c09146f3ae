/*
 * Forks a child that holds a file lease, so that a test can watch an open elsewhere break it. The
 * constructor waits for the child's report over a pipe and leaves a reason in `unavailable` when
 * there is no lease; a second pipe carries word of the break, and the exit status tells whether
 * the child was told and gave the lease up. Two further classes guard the system-wide break time
 * with a lock file, shared by default and exclusive for whoever changes it.
 */
#include "lease_holder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fstream>

namespace {

constexpr const char* LEASE_BREAK_TIME = "/proc/sys/fs/lease-break-time";
constexpr const char* LEASE_BREAK_TIME_LOCK = "/tmp/msgveil-tests-lease-break-time.lock";

// The holder, in the child: 0 when it got the lease and later the signal
// that it is being broken; 2 without the lease, 3 without the signal. It
// tells the parent through `ready` whether it holds the lease, and through
// `told` when it is told of the break.
int hold_lease(const std::string& path, int lease, bool lets_go, int ready, int told)
{
    sigset_t lease_break;
    sigemptyset(&lease_break);
    sigaddset(&lease_break, SIGIO);
    // Blocked before the lease is taken: SIGIO would otherwise end the child, while a blocked one
    // stays pending until sigtimedwait.
    sigprocmask(SIG_BLOCK, &lease_break, nullptr);
    const int descriptor = open(path.c_str(), (lease == F_RDLCK ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    const char held = descriptor >= 0 && fcntl(descriptor, F_SETLEASE, lease) == 0 ? 1 : 0;
    (void)write(ready, &held, 1);
    if (held == 0) {
        return 2;
    }
    const timespec limit{lets_go ? 30 : 60, 0};
    const bool broken = sigtimedwait(&lease_break, nullptr, &limit) == SIGIO;
    if (broken) {
        (void)write(told, &held, 1);
    }
    // This holder does not unlock the lease itself, and it reports 3 even after the signal came.
    if (!lets_go) {
        const timespec forever{60, 0};
        nanosleep(&forever, nullptr);
        return 3;
    }
    const timespec wait_first{0, 300L * 1000 * 1000};
    nanosleep(&wait_first, nullptr);
    fcntl(descriptor, F_SETLEASE, F_UNLCK);
    close(descriptor);
    return broken ? 0 : 3;
}

}  // namespace

lease_break_time_kept::lease_break_time_kept() : lease_break_time_kept(false) {}

lease_break_time_kept::lease_break_time_kept(bool alone)
    : lock(open(LEASE_BREAK_TIME_LOCK, O_RDONLY | O_CREAT | O_CLOEXEC, 0644))
{
    while (lock >= 0 && flock(lock, alone ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
    }
}

lease_break_time_kept::~lease_break_time_kept()
{
    if (lock >= 0) {
        close(lock);  // and with it the lock
    }
}

// The base class takes the exclusive lock before the value is read, and releases it only after the
// destructor has put the value back.
lease_break_time::lease_break_time(int seconds) : lease_break_time_kept(true)
{
    std::ifstream(LEASE_BREAK_TIME) >> earlier;
    std::ofstream(LEASE_BREAK_TIME) << seconds;
}

lease_break_time::~lease_break_time()
{
    std::ofstream(LEASE_BREAK_TIME) << earlier;
}

lease_holder::lease_holder(const std::string& path, int lease, bool lets_go)
{
    if (geteuid() != 0) {
        unavailable = "taking a lease on a file of another user needs the superuser";
        return;
    }
    int ready[2];
    int told_pipe[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        unavailable = "no pipe";
        return;
    }
    if (pipe2(told_pipe, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        unavailable = "no pipe";
        return;
    }
    holder = fork();
    if (holder == 0) {
        close(ready[0]);
        close(told_pipe[0]);
        _exit(hold_lease(path, lease, lets_go, ready[1], told_pipe[1]));
    }
    // With the parent's write ends closed, its read returns 0 if the child dies before reporting,
    // instead of waiting for ever.
    close(ready[1]);
    close(told_pipe[1]);
    told = told_pipe[0];
    char held = 0;
    if (holder < 0 || read(ready[0], &held, 1) != 1 || held == 0) {
        unavailable = "no lease could be taken on " + path;
    }
    close(ready[0]);
}

lease_holder::~lease_holder()
{
    // let_go_when_asked sets the holder to -1 once reaped, and kill with -1 would signal every
    // process it is permitted to.
    if (holder > 0) {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
    }
    if (told >= 0) {
        close(told);
    }
}

// Gives false on a timeout, and also when the child ends without writing: poll then wakes but read
// gets nothing. The single byte is consumed, so a call after a true result gives false.
bool lease_holder::told_of_break(double seconds) const
{
    pollfd ready{told, POLLIN, 0};
    char byte = 0;
    return told >= 0 && poll(&ready, 1, static_cast<int>(seconds * 1000)) == 1 &&
           read(told, &byte, 1) == 1;
}

bool lease_holder::let_go_when_asked()
{
    int status = 0;
    if (holder <= 0 || waitpid(holder, &status, 0) != holder) {
        return false;
    }
    holder = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
