// The file services behind the converter: open, read a record, end-of-file
// test, move back a record, write a record, close. The converter calls them
// in the order of a one-record-at-a-time rewrite; behind them the file is
// reached through a shared mapping of one bounded window at a time, so that
// a record costs no system call.
//
// What holds, whatever the path taken inside:
// - a write lands only on the record read last, and stores only the bytes
//   that differ from what was read, so another process's changes to the
//   rest of the record are never overwritten with stale bytes; a write that
//   changes nothing does not reach the file;
// - the file is never lengthened by a write, nor created by the open;
// - the end-of-file test looks at the file's size again before it says
//   "end", so records appended meanwhile are read;
// - a file shortened by another process reads as ending there;
// - whatever was written is with the operating system when the write
//   returns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "front/control_record.h"

// The error of a file that is there but is no regular file (a directory,
// FIFO, socket or device), beside the errno values.
constexpr int CONTROL_FILE_NOT_REGULAR = -1;

constexpr std::size_t PLAIN_CHUNK_SIZE = 64 * 1024;

struct control_file {
    int descriptor;
    std::int64_t position;    // where the next read or write begins
    std::int64_t known_size;  // the size when last looked at
    // The mapped window of the file, or null.
    unsigned char* window;
    std::int64_t window_start;
    std::int64_t writable_end;  // the window is ready for stores up to here
    // Set when the mapping failed or faulted: plain reads and writes from
    // then on, which give a failing file system its error code.
    bool plain;
    // The record read last, as it was read.
    std::int64_t read_start;
    std::size_t read_length;
    std::array<unsigned char, CTL_RECORD_SIZE> as_read;
    // Read-ahead of the plain path.
    std::int64_t chunk_start;
    std::size_t chunk_length;
    std::array<unsigned char, PLAIN_CHUNK_SIZE> chunk;
    int error;  // of the last failure: an errno value or CONTROL_FILE_NOT_REGULAR
};

// Opens an existing regular file for reading and writing. When no entry of
// the path's directory has the file's name exactly but one has it without
// regard to the case of a-z, that one is opened. 0, or the error.
int control_file_open(control_file* file, const char* path);
// Reads the record at the position and moves past what was read: 128, fewer
// at the end of the file (the rest of the buffer is left as it was), or -1.
long control_file_read(control_file* file, ctl_record* record);
// Non-zero when the position is at or past the end of the file.
int control_file_at_end(control_file* file);
// Moves the position back by one record: 0, or -1.
int control_file_move_back(control_file* file);
// Writes the record at the position, which must be where the record read
// last began, and moves past it: 128, or -1.
long control_file_write(control_file* file, const ctl_record* record);
// 0, or the error.
int control_file_close(control_file* file);

// A line's worth of reason for an error of this layer.
const char* control_file_error_text(int error);

// Test seam: the operation fails (or comes up short) on its `call`-th call
// counted from the open, with `error` as its reason.
enum control_file_fault {
    FAULT_READ_FAILS,
    FAULT_READ_SHORT,
    FAULT_MOVE_BACK_FAILS,
    FAULT_WRITE_FAILS,
    FAULT_WRITE_SHORT,
};
void control_file_inject_fault(control_file_fault fault, long call, int error);
void control_file_clear_faults();
