// A file lease held by another program, as Samba's kernel oplocks or an NFS
// server take one: a child process that holds it until the kernel tells it
// that someone opens the file.
#pragma once

#include <sys/types.h>

#include <string>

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
    std::string unavailable;

private:
    pid_t holder = -1;
};
