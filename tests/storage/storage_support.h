// What the storage fixtures share: msgveil run in the background while a
// test works on its file, bounded waits, control files seen record by
// record, and the file systems made for a test (loop images, FUSE), each
// taken down again when its guard goes, whatever the test's outcome.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "area_fixture.h"
#include "eventually.h"
#include "program_run.h"

// ---- Programs -------------------------------------------------------------

// Programs start in the background with start_program (program_run.h).
// Stops the program with SIGSTOP and returns once it is stopped (true), or
// gives up after a few seconds.
bool hold_program(pid_t pid);
// Whether the program ends within the time; one that does not is ended
// with SIGKILL, so that finish_program does not wait for ever.
bool ends_within(pid_t pid, double seconds);

// The absolute path of a system tool (in /usr/sbin, /sbin, /usr/bin or
// /bin), or empty when it is not installed.
std::string system_tool(const std::string& name);
// Runs a tool to its end: true when it ended with status 0; its output is
// added to the test's failure message otherwise.
bool run_tool(const std::vector<std::string>& arguments);
// An area of `records` records made by the make_area tool with the options.
bool make_area(const std::string& directory, long records,
               const std::vector<std::string>& options = {});

// Waits are bounded, with eventually (eventually.h).

// ---- Control files --------------------------------------------------------

constexpr std::size_t PRIVACY_OFFSET = 118;

unsigned char record_byte(const file_bytes& bytes, long record, std::size_t offset);
file_bytes one_record(const file_bytes& bytes, long record);
// The number of the first record from `from` on whose privacy byte is the
// value, or -1.
long first_record_with_privacy(const file_bytes& bytes, unsigned char privacy, long from = 1);
// Stores bytes in the file at an offset, as another program would.
void store_bytes(const std::string& path, std::int64_t offset, const file_bytes& bytes);
// The record number of msgveil's stderr line "...: record N: reason", or -1.
long reported_record(const std::string& error_output);

// A control file held in a shared mapping, to watch a run's stores as they
// happen, and to change it.
class mapped_control_file {
public:
    explicit mapped_control_file(const std::string& path);
    ~mapped_control_file();
    mapped_control_file(const mapped_control_file&) = delete;
    mapped_control_file& operator=(const mapped_control_file&) = delete;

    bool mapped() const { return bytes != nullptr; }
    long records() const { return static_cast<long>(length / 128); }
    volatile unsigned char& at(long record, std::size_t offset)
    {
        return bytes[static_cast<std::size_t>(record) * 128 + offset];
    }

private:
    volatile unsigned char* bytes = nullptr;
    std::size_t length = 0;
};

// ---- File systems -------------------------------------------------------

// A file system of the given type made on a sparse image inside the
// directory, on a loop device of its own, mounted at `path()`. `unavailable`
// says why it could not be made (not the superuser, tools or kernel support
// missing).
class loop_file_system {
public:
    loop_file_system(const std::string& within, const std::string& type, long megabytes);
    ~loop_file_system();
    loop_file_system(const loop_file_system&) = delete;
    loop_file_system& operator=(const loop_file_system&) = delete;

    const std::string& path() const { return mount_point; }
    // Everything written so far on the file system goes to the device.
    void sync() const;
    // Sectors written to the loop device since it was set up.
    long long sectors_written() const;
    std::string unavailable;

private:
    std::string mount_point;
    std::string device;
    int device_descriptor = -1;
    bool mounted = false;
};

// The directory `backing` shown at `path()` through the FUSE file system of
// fuse_passthrough.py; `fault` holds its options for a failing server
// ("--fail-after", "4096"), or nothing. The guard ends the server, if it
// still runs, and takes the mount down.
class fuse_file_system {
public:
    fuse_file_system(const std::string& within, const std::vector<std::string>& fault);
    ~fuse_file_system();
    fuse_file_system(const fuse_file_system&) = delete;
    fuse_file_system& operator=(const fuse_file_system&) = delete;

    const std::string& path() const { return mount_point; }
    const std::string& backing() const { return backing_directory; }
    // What the server told: one line per call it logs.
    std::string log() const;
    std::string unavailable;

private:
    std::string backing_directory;
    std::string mount_point;
    std::string log_path;
    pid_t server = -1;
    bool mounted = false;
};
