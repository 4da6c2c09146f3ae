// A small ext4 file system on a loop device, mounted inside an area
// directory, whose device counts the sectors written to it. Needs the
// superuser, losetup and mkfs.ext4; `unavailable` says why it could not be
// made.
#pragma once

#include <string>

#include "area_fixture.h"

class loop_image {
public:
    explicit loop_image(const area_directory& within);
    ~loop_image();
    loop_image(const loop_image&) = delete;
    loop_image& operator=(const loop_image&) = delete;

    const std::string& path() const { return mount_point; }
    std::string control_path() const { return mount_point + "/MESSAGE.CTL"; }
    // Everything written so far goes to the device; then the device's count
    // of sectors written since it was set up.
    long sectors_written() const;
    std::string unavailable;

private:
    int truncate_image() const;  // a sparse file of 64 MiB: 0, or -1
    std::string image_path;
    std::string mount_point;
    std::string device;
    bool mounted = false;
};
