/*
 * Lets storage tests freeze or end a background run, read and change a control file record by
 * record, and watch it through a shared mapping. A run to be held gets its own process group at
 * the start, is stopped by a signal and is then watched through /proc until the stop shows.
 * Looking for a run's end leaves its exit status uncollected, so finish_program still has to
 * follow ends_within. Record numbers count from 0 and become byte offsets by multiplying with
 * CTL_RECORD_SIZE.
 */
#include "storage_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "front/control_record.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The state letter of /proc/PID/stat: R, S, T, Z and the like; 0 when gone.
char process_state(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program's name may itself hold spaces and parentheses, so the last ')' is the one that
    // closes it. In "42 (a) b) S 1" that is index 8, and the state letter stands at index 10.
    const std::size_t name_end = line.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= line.size() ? '\0' : line[name_end + 2];
}

}  // namespace

background_program start_to_hold(const std::vector<std::string>& arguments)
{
    return start_program(arguments, [] { (void)setpgid(0, 0); });
}

bool hold_program(pid_t pid)
{
    if (!signal_program(pid, SIGSTOP)) {
        return false;
    }
    // The stop takes effect some time after the signal is sent. A run that ended instead also
    // breaks off the wait, and the second look at the state then makes the result false.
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
            // With WNOHANG, waitid also returns 0 when the child has not ended yet; si_pid then
            // stays 0, so comparing it with pid tells the two apart.
            siginfo_t info{};
            // Looked at, not waited for: finish_program collects it.
            return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == pid;
        },
        seconds, std::chrono::milliseconds(5));
    if (!ended) {
        (void)signal_program(pid, SIGKILL);
    }
    return ended;
}

unsigned char record_byte(const file_bytes& bytes, long record, std::size_t offset)
{
    return bytes.at(static_cast<std::size_t>(record) * CTL_RECORD_SIZE + offset);
}

file_bytes one_record(const file_bytes& bytes, long record)
{
    // The iterators are not range-checked as at() is in record_byte: the caller passes a record
    // that lies wholly within the bytes.
    const auto start = bytes.begin() + record * static_cast<long>(CTL_RECORD_SIZE);
    return {start, start + static_cast<long>(CTL_RECORD_SIZE)};
}

long first_record_with_privacy(const file_bytes& bytes, unsigned char privacy, long from)
{
    // The division drops an incomplete record at the end, so the loop reads whole records only.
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
    // A failed ASSERT returns from this function alone; the calling test goes on.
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
    // The number ends at the first character that is no digit: "x: record 12: reason" gives 12.
    return std::strtol(error_output.c_str() + at + std::strlen(": record "), nullptr, 10);
}

mapped_control_file::mapped_control_file(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat status {};
    // An empty file is turned away here because mmap refuses a length of 0.
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || status.st_size == 0) {
        ADD_FAILURE() << path << " cannot be mapped";
        if (descriptor >= 0) {
            close(descriptor);
        }
        return;
    }
    length = static_cast<std::size_t>(status.st_size);
    void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    // The mapping stays valid without the descriptor.
    close(descriptor);
    if (mapping == MAP_FAILED) {
        ADD_FAILURE() << path << " cannot be mapped: " << std::strerror(errno);
        return;
    }
    // Set only on success: mapped() and the destructor take a null pointer to mean that there is
    // no mapping.
    bytes = static_cast<volatile unsigned char*>(mapping);
}

mapped_control_file::~mapped_control_file()
{
    if (bytes != nullptr) {
        munmap(const_cast<unsigned char*>(bytes), length);
    }
}
