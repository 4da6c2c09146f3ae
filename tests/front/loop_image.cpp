#include "loop_image.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// The first line of a command's output.
std::string output_of(const std::string& command)
{
    std::string line;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        if (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            line = buffer.data();
        }
        pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

loop_image::loop_image(const area_directory& within)
    : image_path(within.path() + "/ext4.img"), mount_point(within.path() + "/ext4")
{
    if (geteuid() != 0) {
        unavailable = "a loop device needs the superuser";
        return;
    }
    const std::string make =
        "truncate -s 64M " + image_path + " && mkfs.ext4 -q -F " + image_path + " > /dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        unavailable = "no ext4 image could be made (mkfs.ext4)";
        return;
    }
    device = output_of("losetup -f --show " + image_path + " 2>/dev/null");
    if (device.empty()) {
        unavailable = "no loop device could be set up (losetup)";
        return;
    }
    if (mkdir(mount_point.c_str(), 0755) != 0 ||
        mount(device.c_str(), mount_point.c_str(), "ext4", MS_NOATIME, nullptr) != 0) {
        unavailable = "the ext4 image could not be mounted";
        return;
    }
    mounted = true;
}

loop_image::~loop_image()
{
    if (mounted) {
        umount2(mount_point.c_str(), 0);
    }
    if (!device.empty()) {
        (void)std::system(("losetup -d " + device).c_str());
    }
}

long loop_image::sectors_written() const
{
    const int folder = open(mount_point.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        syncfs(folder);
        close(folder);
    }
    // The seventh field of the device's statistics: sectors written.
    std::ifstream statistics("/sys/block/" + device.substr(device.rfind('/') + 1) + "/stat");
    long field = 0;
    for (int at = 0; at < 7 && statistics >> field; ++at) {
    }
    return field;
}
