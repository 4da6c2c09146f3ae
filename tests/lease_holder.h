// A file lease held by another program, as Samba's kernel oplocks or an NFS
// server take one: a child process that holds it until the kernel tells it
// that someone opens the file.
#pragma once

#include <sys/types.h>

#include <string>

// The kernel's lease-break time (/proc/sys/fs/lease-break-time) is one
// setting for the whole machine, and other test runs may be at work beside
// this one. lease_break_time_kept keeps it as it is, for a test whose waits
// depend on it, by a shared lock on a lock file of the tests; lease_break_time
// sets it for a test and puts it back, holding that lock alone, so that no
// test elsewhere sees the changed time and no two tests that change it put
// back each other's setting.
class lease_break_time_kept {
public:
    lease_break_time_kept();
    ~lease_break_time_kept();
    lease_break_time_kept(const lease_break_time_kept&) = delete;
    lease_break_time_kept& operator=(const lease_break_time_kept&) = delete;

protected:
    explicit lease_break_time_kept(bool alone);

private:
    int lock = -1;
};

class lease_break_time : private lease_break_time_kept {
public:
    explicit lease_break_time(int seconds);
    ~lease_break_time();
    lease_break_time(const lease_break_time&) = delete;
    lease_break_time& operator=(const lease_break_time&) = delete;

private:
    int earlier = 45;
};

class lease_holder {
public:
    // `lease` is F_RDLCK or F_WRLCK. Told that the lease is being broken,
    // the holder lets go a while later (long enough that an open has to
    // wait), or never when `lets_go` is false. Taking a lease on a file of
    // another user needs the superuser; `unavailable` says why none was
    // taken.
    lease_holder(const std::string& path, int lease, bool lets_go);
    ~lease_holder();
    lease_holder(const lease_holder&) = delete;
    lease_holder& operator=(const lease_holder&) = delete;

    // Waits for a holder that lets go to end: whether it was told that its
    // lease was being broken, and let go. Only once.
    bool let_go_when_asked();
    // Whether the holder is told, within the time, that its lease is being
    // broken: someone is then waiting for it. Any process that has this
    // object (a child forked after it, too) may ask, one of them once.
    bool told_of_break(double seconds) const;
    std::string unavailable;

private:
    lease_break_time_kept kept;
    pid_t holder = -1;
    int told = -1;  // the holder writes a byte here when told of the break
};
