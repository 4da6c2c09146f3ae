/*
 * Builds a throwaway file system for a test and measures what reaches its disk. The constructor
 * goes through image file, loop device, mkfs and mount in that order; the first step that fails
 * leaves its reason in `unavailable` and ends the work. `device_descriptor` and `mounted` record
 * how far it came, and the destructor undoes just that much. unshared_bytes stands apart: it takes
 * a path and reads the file's extent map.
 */
#include "loop_file_system.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "system_tool.h"

namespace {

// An empty command means that the tool was not found. The constructor first calls this with an
// empty device just to learn that, before it has made anything.
std::vector<std::string> make_file_system_command(const std::string& type,
                                                  const std::string& device)
{
    const std::string tool = system_tool("mkfs." + type);
    if (tool.empty()) {
        return {};
    }
    if (type == "ext4") {
        // Inode tables and the journal written in full now, so that no
        // background work writes to the device later.
        return {tool, "-q", "-F", "-E", "lazy_itable_init=0,lazy_journal_init=0", device};
    }
    return {tool, "-q", "-f", device};
}

// A free loop device bound to the image: its descriptor, or -1. Another
// process may take the same free device first; then the next one is tried.
int attach_loop_device(int image, std::string* device)
{
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        return -1;
    }
    int bound = -1;
    for (int attempt = 0; attempt < 20 && bound < 0; ++attempt) {
        // The number is only a proposal and reserves nothing, so LOOP_SET_FD below can still fail.
        // Each failure asks for a number anew, up to 20 times.
        const int number = ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            break;
        }
        *device = "/dev/loop" + std::to_string(number);
        const int descriptor = open(device->c_str(), O_RDWR | O_CLOEXEC);
        if (descriptor < 0) {
            continue;
        }
        if (ioctl(descriptor, LOOP_SET_FD, image) == 0) {
            bound = descriptor;
        } else {
            close(descriptor);
        }
    }
    close(control);
    if (bound >= 0) {
        // The device lets go of the image by itself once unmounted and closed.
        loop_info64 info{};
        info.lo_flags = LO_FLAGS_AUTOCLEAR;
        (void)ioctl(bound, LOOP_SET_STATUS64, &info);
    }
    return bound;
}

}  // namespace

loop_file_system::loop_file_system(const std::string& within, const std::string& type,
                                   long megabytes, const std::string& options)
    : file_system_type(type), mount_options(options), mount_point(within + "/" + type)
{
    if (geteuid() != 0) {
        unavailable = "loop images need the superuser";
        return;
    }
    const std::vector<std::string> make_command = make_file_system_command(type, "");
    if (make_command.empty()) {
        unavailable = "mkfs." + type + " is not installed";
        return;
    }
    const std::string image_path = within + "/" + type + ".image";
    const int image = open(image_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (image < 0 || ftruncate(image, off_t{megabytes} * 1024 * 1024) != 0) {
        // The message is built before close, which may change errno.
        unavailable = "no image file: " + std::string(std::strerror(errno));
        if (image >= 0) {
            close(image);
        }
        return;
    }
    device_descriptor = attach_loop_device(image, &device);
    // Done before the check below, so that a failed bind leaves no image file behind either.
    close(image);
    unlink(image_path.c_str());  // the device holds it
    if (device_descriptor < 0) {
        unavailable = "no loop device could be set up";
        return;
    }
    if (!run_tool(make_file_system_command(type, device))) {
        unavailable = "mkfs." + type + " failed on " + device;
        return;
    }
    if (mkdir(mount_point.c_str(), 0755) != 0 ||
        mount(device.c_str(), mount_point.c_str(), type.c_str(), MS_NOATIME,
              mount_options.empty() ? nullptr : mount_options.c_str()) != 0) {
        unavailable = type + " cannot be mounted: " + std::strerror(errno);
        return;
    }
    mounted = true;
}

loop_file_system::~loop_file_system()
{
    // The mount goes before the device it stands on. MNT_DETACH takes it out of the tree even when
    // a failed test still has a file open there, where a plain unmount would report it busy.
    if (mounted) {
        umount2(mount_point.c_str(), MNT_DETACH);
    }
    if (device_descriptor >= 0) {
        (void)ioctl(device_descriptor, LOOP_CLR_FD);
        close(device_descriptor);
    }
}

bool loop_file_system::remount()
{
    if (!mounted) {
        return false;
    }
    // A plain unmount fails while a file there is open; `mounted` then stays true, so that the
    // destructor still takes the mount down. The open `device_descriptor` keeps the automatic
    // detach from happening between the two mounts.
    mounted = umount2(mount_point.c_str(), 0) != 0;
    if (mounted) {
        return false;
    }
    mounted = mount(device.c_str(), mount_point.c_str(), file_system_type.c_str(), MS_NOATIME,
                    mount_options.empty() ? nullptr : mount_options.c_str()) == 0;
    return mounted;
}

void loop_file_system::sync() const
{
    const int directory = open(mount_point.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    EXPECT_EQ(syncfs(directory), 0);
    close(directory);
}

long long loop_file_system::sectors_written() const
{
    // The seventh field of the device's statistics: sectors written.
    std::ifstream stat("/sys/block/" + device.substr(device.rfind('/') + 1) + "/stat");
    // Each pass overwrites `field`, so the seventh number is what remains. A missing or short file
    // leaves the stream failed and gives -1.
    long long field = -1;
    for (int at = 0; at < 7 && stat >> field; ++at) {
    }
    return stat ? field : -1;
}

long long unshared_bytes(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    constexpr unsigned extents_per_call = 256;
    std::vector<unsigned char> buffer(sizeof(fiemap) + extents_per_call * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    long long unshared = 0;
    unsigned long long from = 0;
    // One call returns at most 256 extents, so the next starts where the last one ended: after an
    // extent at 1048576 of 4096 bytes, `from` is 1052672. The loop ends at the extent flagged as
    // last, or when a call maps none, as for an empty file.
    for (bool last = false; !last;) {
        std::memset(buffer.data(), 0, buffer.size());
        map->fm_start = from;
        map->fm_length = FIEMAP_MAX_OFFSET - from;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = extents_per_call;
        if (ioctl(descriptor, FS_IOC_FIEMAP, map) != 0) {
            close(descriptor);
            return -1;
        }
        last = map->fm_mapped_extents == 0;
        for (unsigned at = 0; at < map->fm_mapped_extents; ++at) {
            const fiemap_extent& extent = map->fm_extents[at];
            if ((extent.fe_flags & FIEMAP_EXTENT_SHARED) == 0) {
                unshared += static_cast<long long>(extent.fe_length);
            }
            from = extent.fe_logical + extent.fe_length;
            last = last || (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
        }
    }
    close(descriptor);
    return unshared;
}
