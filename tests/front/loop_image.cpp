/*
 * Sets up the file system in steps: a sparse image is made, formatted, attached to a free loop
 * device and mounted. The first step that fails ends the constructor with its reason in
 * `unavailable`. The destructor goes by `mounted` and `device`, so it undoes just the steps that
 * were reached, unmounting before it detaches.
 */
#include "loop_image.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "program_run.h"

int loop_image::truncate_image() const
{
    const int image = open(image_path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    const int result = image >= 0 ? ftruncate(image, off_t{64} * 1024 * 1024) : -1;
    if (image >= 0) {
        close(image);
    }
    return result;
}

loop_image::loop_image(const area_directory& within)
    : image_path(within.path() + "/ext4.img"), mount_point(within.path() + "/ext4")
{
    if (geteuid() != 0) {
        unavailable = "a loop device needs the superuser";
        return;
    }
    if (truncate_image() != 0 || run_program({"mkfs.ext4", "-q", "-F", image_path}).status != 0) {
        unavailable = "no ext4 image could be made (mkfs.ext4)";
        return;
    }
    const program_run set_up = run_program({"losetup", "-f", "--show", image_path});
    // losetup prints the device's path and a newline: "/dev/loop3\n" is kept as "/dev/loop3".
    device = set_up.output.substr(0, set_up.output.find('\n'));
    if (set_up.status != 0 || device.empty()) {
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
        (void)run_program({"losetup", "-d", device});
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
    // Each pass overwrites the field before it, so the seventh is what stays; statistics that
    // cannot be opened leave 0.
    long field = 0;
    for (int at = 0; at < 7 && statistics >> field; ++at) {
    }
    return field;
}
