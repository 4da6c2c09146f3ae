// A file system made for a test on a sparse image, on a loop device of its
// own whose statistics count the sectors written to it.
#pragma once

#include <string>

// A file system of the given type made on a sparse image inside the
// directory, mounted at `path()`. `unavailable` says why it could not be
// made (not the superuser, tools or kernel support missing). The guard takes
// the mount and the device down, whatever the test's outcome.
class loop_file_system {
public:
    // `options` are the mount's data, such as "errors=remount-ro".
    loop_file_system(const std::string& within, const std::string& type, long megabytes,
                     const std::string& options = "");
    ~loop_file_system();
    loop_file_system(const loop_file_system&) = delete;
    loop_file_system& operator=(const loop_file_system&) = delete;

    const std::string& path() const { return mount_point; }
    // Everything written so far on the file system goes to the device.
    void sync() const;
    // Sectors written to the loop device since it was set up; call sync()
    // first for a count that holds every store made so far.
    long long sectors_written() const;
    // Mounts the file system again, as after a crash or a failed disk
    // comes back: what it shows then is what reached the device.
    bool remount();
    // The device's name, as /sys/block and /sys/fs name it ("loop7").
    std::string device_name() const { return device.substr(device.rfind('/') + 1); }
    std::string unavailable;

private:
    std::string file_system_type;
    std::string mount_options;
    std::string mount_point;
    std::string device;
    int device_descriptor = -1;
    bool mounted = false;
};

// Bytes of the file in extents that it does not share with another file (a
// reflinked copy, a snapshot), its stores written out first; -1 when the file
// system cannot tell.
long long unshared_bytes(const std::string& path);
