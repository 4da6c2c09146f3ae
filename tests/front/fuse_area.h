// A message area on a FUSE file system made for the test: its MESSAGE.CTL
// lives in a backing file in another area directory, served by a small
// daemon (tests/front/area_fs.py, on Debian's python3-fuse) that can be told
// to fail writes from some byte on, or every sync. Mounting needs the
// superuser and the module; `unavailable` says why it could not be done.
#pragma once

#include <sys/types.h>

#include <string>

#include "area_fixture.h"
#include "program_run.h"

struct fuse_failures {
    long writes_from = -1;  // writes reaching this byte or past it fail with EIO; -1: none
    bool syncs = false;     // every sync fails with EIO
};

class fuse_area {
public:
    fuse_area(const area_directory& within, const file_bytes& control_bytes,
              fuse_failures failures);
    ~fuse_area();
    fuse_area(const fuse_area&) = delete;
    fuse_area& operator=(const fuse_area&) = delete;

    const std::string& path() const { return mount_point; }
    std::string control_path() const { return mount_point + "/MESSAGE.CTL"; }
    // What the daemon holds: the file as stored, past any cache.
    file_bytes stored() const { return read_file(backing_path); }
    std::string unavailable;

private:
    std::string mount_point;
    std::string backing_path;
    background_program daemon;
    bool mounted = false;
};
