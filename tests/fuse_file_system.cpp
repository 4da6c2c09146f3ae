/*
 * Runs a FUSE server as a child process so that a test can see one directory through a second
 * path. The constructor checks the prerequisites, makes both directories, starts the server and
 * polls the mount table. When a step fails, it stores a reason in `unavailable` and leaves
 * `mounted` false, so a test must look at that string before using the path. The destructor goes
 * by `mounted` and `server` alone, which lets it clean up wherever the constructor stopped.
 */
#include "fuse_file_system.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "eventually.h"
#include "program_run.h"
#include "system_tool.h"

namespace {

bool mount_listed(const std::string& mount_point)
{
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id;
        std::string parent;
        std::string numbers;
        std::string root;
        std::string point;
        // The mount point is the fifth field of a mountinfo line. The kernel writes a space in it
        // as \040, so a path with a space would not match.
        fields >> id >> parent >> numbers >> root >> point;
        if (point == mount_point) {
            return true;
        }
    }
    return false;
}

// Whether the process has ended, looked at and not waited for.
bool has_ended(pid_t pid)
{
    // With WNOHANG, waitid also returns 0 when nothing has ended, and si_pid then stays 0. WNOWAIT
    // leaves the ended child to be reaped by the destructor.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

}  // namespace

fuse_file_system::fuse_file_system(const std::string& within, const std::vector<std::string>& fault)
    : backing_directory(within + "/backing"), mount_point(within + "/fuse"),
      log_path(within + "/fuse.log")
{
    const std::string python = "/usr/bin/python3";
    if (geteuid() != 0) {
        unavailable = "mounting a FUSE file system needs the superuser";
        return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0 || access(python.c_str(), X_OK) != 0 ||
        !run_tool({python, "-c", "import fuse"})) {
        unavailable = "FUSE needs /dev/fuse and python3-fuse";
        return;
    }
    if (mkdir(backing_directory.c_str(), 0755) != 0 || mkdir(mount_point.c_str(), 0755) != 0) {
        unavailable = "no directories for the FUSE file system";
        return;
    }
    std::vector<std::string> arguments{python, FUSE_SERVER_SCRIPT, backing_directory, mount_point,
                                       log_path};
    arguments.insert(arguments.end(), fault.begin(), fault.end());
    background_program started = start_program(arguments);
    server = started.pid;
    close(started.output);
    close(started.error_output);
    mounted = eventually([this] { return mount_listed(mount_point) || has_ended(server); }, 10,
                         std::chrono::milliseconds(1));
    // The wait also stops when the server ends, so only a second look at the table tells a mount
    // from an early exit.
    mounted = mounted && mount_listed(mount_point);
    if (!mounted) {
        unavailable = "the FUSE server did not mount " + mount_point;
    }
}

fuse_file_system::~fuse_file_system()
{
    if (mounted) {
        umount2(mount_point.c_str(), MNT_DETACH);
    }
    // Nothing of the server is wanted after the test: what it stored is in
    // the backing directory already.
    if (server > 0) {
        // The test for a positive pid matters: kill with -1 would signal every process the caller
        // may signal.
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
}

std::string fuse_file_system::log() const
{
    std::ifstream file(log_path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
