// What the storage fixtures share: msgveil run in the background while a
// test works on its file, bounded waits, control files seen record by
// record, and the file systems made for a test (loop images, FUSE).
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
#include "fuse_file_system.h"
#include "loop_file_system.h"
#include "program_run.h"

// ---- Programs -------------------------------------------------------------

// Programs start in the background with start_program (program_run.h).
// A program to be held starts with start_to_hold: in a process group of its
// own, so that the kernel never takes its stop for that of an orphaned
// group's job (whose members all get SIGHUP when another member ends, as
// happens all the time under a parallel ctest).
background_program start_to_hold(const std::vector<std::string>& arguments);
// Stops the program with SIGSTOP and returns once it is stopped (true), or
// gives up after a few seconds.
bool hold_program(pid_t pid);
// Whether the program ends within the time; one that does not is ended
// with SIGKILL, so that finish_program does not wait for ever.
bool ends_within(pid_t pid, double seconds);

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
