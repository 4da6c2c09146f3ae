// A FUSE file system made for a test: the directory `backing()` shown at
// `path()` through the server of tests/fuse_server.py (on Debian's
// python3-fuse), which can be told to fail or to die (its options, such as
// {"--fail-after", "4096"} or {"--fail-syncs"}).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Mounting needs the superuser and the module; `unavailable` says why it
// could not be done. The guard ends the server, if it still runs, and takes
// the mount down, whatever the test's outcome.
class fuse_file_system {
public:
    fuse_file_system(const std::string& within, const std::vector<std::string>& fault);
    ~fuse_file_system();
    fuse_file_system(const fuse_file_system&) = delete;
    fuse_file_system& operator=(const fuse_file_system&) = delete;

    const std::string& path() const { return mount_point; }
    // What the server holds: its files as stored, past any cache.
    const std::string& backing() const { return backing_directory; }
    // What the server told: one line per call it logs.
    std::string log() const;
    std::string unavailable;

private:
    std::string backing_directory;
    std::string mount_point;
    std::string log_path;
    pid_t server = -1;
    bool mounted = false;
};
