#include "storage_support.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "front/control_record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

// The state letter of /proc/PID/stat: R, S, T, Z and the like; 0 when gone.
char process_state(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= line.size() ? '\0' : line[name_end + 2];
}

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
        fields >> id >> parent >> numbers >> root >> point;
        if (point == mount_point) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool hold_program(pid_t pid)
{
    if (kill(pid, SIGSTOP) != 0) {
        return false;
    }
    return eventually(
               [pid] {
                   const char state = process_state(pid);
                   return state == 'T' || state == 'Z' || state == '\0';
               },
               5, std::chrono::milliseconds(1)) &&
           process_state(pid) == 'T';
}

bool ends_within(pid_t pid, double seconds)
{
    const bool ended = eventually(
        [pid] {
            siginfo_t info{};
            // Looked at, not waited for: finish_program collects it.
            return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == pid;
        },
        seconds, std::chrono::milliseconds(5));
    if (!ended) {
        kill(pid, SIGKILL);
    }
    return ended;
}

std::string system_tool(const std::string& name)
{
    for (const char* directory : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        std::string path = directory + name;
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return "";
}

bool run_tool(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty()) {
        return false;
    }
    const program_run run = run_program(arguments);
    if (run.status != 0) {
        std::string line;
        for (const std::string& argument : arguments) {
            line += argument + " ";
        }
        std::cerr << line << "ended with status " << run.status << ":\n"
                  << run.output << run.error_output;
    }
    return run.status == 0;
}

bool make_area(const std::string& directory, long records, const std::vector<std::string>& options)
{
    std::vector<std::string> arguments{make_area_program()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(directory);
    arguments.push_back(std::to_string(records));
    return run_tool(arguments);
}

unsigned char record_byte(const file_bytes& bytes, long record, std::size_t offset)
{
    return bytes.at(static_cast<std::size_t>(record) * CTL_RECORD_SIZE + offset);
}

file_bytes one_record(const file_bytes& bytes, long record)
{
    const auto start = bytes.begin() + record * static_cast<long>(CTL_RECORD_SIZE);
    return {start, start + static_cast<long>(CTL_RECORD_SIZE)};
}

long first_record_with_privacy(const file_bytes& bytes, unsigned char privacy, long from)
{
    const auto records = static_cast<long>(bytes.size() / CTL_RECORD_SIZE);
    for (long record = from; record < records; ++record) {
        if (record_byte(bytes, record, PRIVACY_OFFSET) == privacy) {
            return record;
        }
    }
    return -1;
}

void store_bytes(const std::string& path, std::int64_t offset, const file_bytes& bytes)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0) << path << ": " << std::strerror(errno);
    EXPECT_EQ(pwrite(descriptor, bytes.data(), bytes.size(), offset),
              static_cast<ssize_t>(bytes.size()));
    close(descriptor);
}

long reported_record(const std::string& error_output)
{
    const std::size_t at = error_output.find(": record ");
    if (at == std::string::npos) {
        return -1;
    }
    return std::strtol(error_output.c_str() + at + std::strlen(": record "), nullptr, 10);
}

mapped_control_file::mapped_control_file(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || status.st_size == 0) {
        ADD_FAILURE() << path << " cannot be mapped";
        if (descriptor >= 0) {
            close(descriptor);
        }
        return;
    }
    length = static_cast<std::size_t>(status.st_size);
    void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    close(descriptor);
    if (mapping == MAP_FAILED) {
        ADD_FAILURE() << path << " cannot be mapped: " << std::strerror(errno);
        return;
    }
    bytes = static_cast<volatile unsigned char*>(mapping);
}

mapped_control_file::~mapped_control_file()
{
    if (bytes != nullptr) {
        munmap(const_cast<unsigned char*>(bytes), length);
    }
}

// ---- Loop images ------------------------------------------------------------

namespace {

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
                                   long megabytes)
    : mount_point(within + "/" + type)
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
        unavailable = "no image file: " + std::string(std::strerror(errno));
        if (image >= 0) {
            close(image);
        }
        return;
    }
    device_descriptor = attach_loop_device(image, &device);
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
        mount(device.c_str(), mount_point.c_str(), type.c_str(), MS_NOATIME, nullptr) != 0) {
        unavailable = type + " cannot be mounted: " + std::strerror(errno);
        return;
    }
    mounted = true;
}

loop_file_system::~loop_file_system()
{
    if (mounted) {
        umount2(mount_point.c_str(), MNT_DETACH);
    }
    if (device_descriptor >= 0) {
        (void)ioctl(device_descriptor, LOOP_CLR_FD);
        close(device_descriptor);
    }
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
    long long field = -1;
    for (int at = 0; at < 7 && stat >> field; ++at) {
    }
    return stat ? field : -1;
}

// ---- FUSE -----------------------------------------------------------------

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
    std::vector<std::string> arguments{python, FUSE_PASSTHROUGH_PATH, backing_directory,
                                       mount_point, log_path};
    arguments.insert(arguments.end(), fault.begin(), fault.end());
    background_program started = start_program(arguments);
    server = started.pid;
    close(started.output);
    close(started.error_output);
    mounted =
        eventually([this] { return mount_listed(mount_point) || process_state(server) == 'Z'; }, 10,
                   std::chrono::milliseconds(1));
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
