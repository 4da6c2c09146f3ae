/*
 * Mounts a small FUSE file system, served by a Python daemon, over a backing file, and takes it
 * down again in the destructor. Where that cannot be done, the constructor gives the reason in
 * `unavailable` and does not throw, so the caller has to look there first.
 */
#include "fuse_area.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

#include "program_run.h"

namespace {

constexpr long FUSE_MAGIC = 0x65735546;
constexpr const char* PYTHON = "/usr/bin/python3";

bool python_has_fuse()
{
    return run_program({PYTHON, "-c", "import fuse"}).status == 0;
}

bool is_fuse_mount(const std::string& path)
{
    struct statfs status {};
    // Until the daemon has mounted, statfs answers for the file system beneath the directory, so
    // the type tells the two apart.
    return statfs(path.c_str(), &status) == 0 && status.f_type == FUSE_MAGIC;
}

}  // namespace

fuse_area::fuse_area(const area_directory& within, const file_bytes& control_bytes,
                     fuse_failures failures)
    : mount_point(within.path() + "/fuse"), backing_path(within.path() + "/backing.ctl")
{
    if (geteuid() != 0) {
        unavailable = "mounting a FUSE file system needs the superuser";
        return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0 || !python_has_fuse()) {
        unavailable = "no /dev/fuse, or no python3-fuse for the test's daemon";
        return;
    }
    write_file(backing_path, control_bytes);
    if (mkdir(mount_point.c_str(), 0755) != 0) {
        unavailable = "no mount point";
        return;
    }
    const std::string writes_from = std::to_string(failures.writes_from);
    daemon = start_program({PYTHON, AREA_FS_SCRIPT, backing_path, mount_point, writes_from,
                            failures.syncs ? "1" : "0"});
    // Waits at most 500 * 10 ms = 5 seconds, since starting the daemon does not mean that the
    // mount is up.
    for (int tries = 0; tries < 500 && !mounted; ++tries) {
        mounted = is_fuse_mount(mount_point);
        if (!mounted) {
            const timespec pause{0, 10L * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    if (!mounted) {
        unavailable = "the test's FUSE daemon did not mount its file system";
    }
}

// A daemon that never mounted is still ended here. The pid test matters, as kill with pid 0 would
// signal the test's own process group.
fuse_area::~fuse_area()
{
    if (mounted) {
        umount2(mount_point.c_str(), MNT_DETACH);
    }
    if (daemon.pid > 0) {
        kill(daemon.pid, SIGTERM);
        (void)finish_program(&daemon);
    }
}
