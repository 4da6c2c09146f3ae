// The file services behind the converter: open, read a record, end-of-file
// test, move back a record, write a record, close. The converter calls them
// in the order of a one-record-at-a-time rewrite; behind them a record costs
// no system call. Where records change, the file is reached through a shared
// mapping of one bounded window at a time, made ready for stores ahead of
// the reads; where nothing changes, it is read a megabyte at a time.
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
//   returns;
// - the memory held is the same whatever the file's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "front/control_record.h"

// The error of a file that is there but is no regular file (a directory,
// FIFO, socket or device), beside the errno values.
constexpr int CONTROL_FILE_NOT_REGULAR = -1;

struct control_file {
    int descriptor;
    std::int64_t position;    // where the next read or write begins
    std::int64_t known_size;  // the size when last looked at
    // What was read ahead, as read.
    unsigned char* chunk;
    std::int64_t chunk_start;
    std::size_t chunk_length;
    // The mapped window, or null.
    unsigned char* window;
    std::int64_t window_start;
    std::int64_t writable_end;  // the window is ready for stores up to here
    bool window_took_stores;
    // Set when the mapping failed or faulted: the file is read and written
    // with positioned calls from then on, which give a failing file system
    // its error code.
    bool plain;
    // The record read last, as it was read (in the read-ahead, or copied out
    // of the window), or a length of 0 once written or when short.
    std::int64_t read_start;
    std::size_t read_length;
    const unsigned char* as_read;
    std::array<unsigned char, CTL_RECORD_SIZE> window_copy;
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

// Test seam: told every path the layer is about to open; null for none.
using open_observer = void (*)(const char* path);
void control_file_observe_opens(open_observer observer);
