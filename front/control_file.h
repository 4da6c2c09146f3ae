// The file services behind the converter: open, read a record, end-of-file
// test, move back a record, write a record, close. The converter calls them
// in the order of a one-record-at-a-time rewrite.
//
// Two ways to the file, chosen at the open by the file system's type:
// - On a local disk or memory file system (ext4, xfs, btrfs, tmpfs and the
//   like) the page cache is the file, as for any other program: records are
//   read through a shared mapping of one bounded window at a time, and a
//   window whose every page is forecast to take a store is made ready for
//   stores in one call and stored into; elsewhere the changed bytes go out
//   with positioned writes.
// - On any other (FUSE, NFS, SMB/CIFS, 9p, virtiofs, a type not known) each
//   record is read with a positioned read at its turn and its changed bytes
//   written with positioned writes, and the file is synced (fdatasync)
//   before the close says all went well: those file systems may report a
//   failed store only then.
//
// What holds, whatever the way:
// - a record is read from what the file holds when its read is called, never
//   from bytes read earlier, however long the caller took in between;
// - a write lands only on the record read last, and stores only the bytes
//   that differ from what was read, so another process's changes to the
//   rest of the record are never overwritten with stale bytes; a write that
//   changes nothing does not reach the file;
// - only pages that hold a changed byte are dirtied (a forecast page whose
//   record changed meanwhile aside), so unchanged pages cost no disk write
//   and stay shared with snapshots and reflinked copies;
// - the file is never lengthened by a write, nor created by the open;
// - the end-of-file test looks at the file's size again before it says
//   "end", so records appended meanwhile are read;
// - a file shortened by another process reads as ending there;
// - a store counts once the file system has taken it: on a local file
//   system when the write returns, elsewhere at the next sync that succeeds
//   (`unkept_from` says from where stores may yet be lost);
// - the memory held is the same whatever the file's size.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "front/control_record.h"
#include "front/regular_file_open.h"

// The error of a file that was converted but that its path no longer names
// at the end (another file was renamed over it), beside the errno values.
constexpr int CONTROL_FILE_REPLACED = -2;

// A guess, from a record's bytes as they are ahead of its turn, whether the
// caller will change it. It only decides which pages are made ready for
// stores; every record is still read and written at its own turn.
using store_forecast = bool (*)(const ctl_record& record, const void* context);

struct control_file {
    int descriptor;
    int error;                // of the last failure: an errno value or a CONTROL_FILE_ code
    bool local;               // the page cache keeps stores; decided at the open, never changes
    std::int64_t position;    // where the next read or write begins
    std::int64_t known_size;  // the size when last looked at; only ever a hint

    // The record read last: its start, its length (0 once written, or when
    // shorter than a record), and its bytes as read, against which a write
    // finds what changed.
    std::int64_t read_start;
    std::size_t read_length;
    std::array<unsigned char, CTL_RECORD_SIZE> as_read;

    // The mapped window, local file systems only: two views of the same
    // stretch of the file, side by side in one reserved stretch of memory
    // (`views`, null until the first window). Records are read through a
    // view for reading; a window that takes stores has a second, writable
    // view, made ready for stores in one call before anything touches it (a
    // page read first through a writable view costs many times more to make
    // writable). `window` is null when no window is mapped, and always once
    // `mapping_failed`, which stays set for the rest of the run (positioned
    // calls from then on give a failing file system its error code). A
    // window is whole records: none straddles two.
    unsigned char* views;
    const unsigned char* window;
    std::int64_t window_start;
    // Stores go through the writable view only below this offset: the pages
    // up to it were each forecast to take a store and made ready for stores
    // in one call. Equal to window_start when the window takes none (and
    // has no writable view).
    std::int64_t window_ready_end;
    bool mapping_failed;
    store_forecast forecast;  // null: no window takes stores
    const void* forecast_context;

    // Stores not yet known to be kept (other file systems only): the start of
    // the first record stored since the last sync that succeeded, or -1.
    std::int64_t unkept_from;

    // The file as opened, to tell at the end whether its path still names it.
    std::array<char, 4096> path;  // empty when too long to keep
    dev_t device;
    ino_t inode;
};

// Opens an existing regular file for reading and writing. When no entry of
// the path's directory has the file's name exactly but one has it without
// regard to the case of a-z, that one is opened. 0, or the error; EWOULDBLOCK
// when another program holds a lease on the file.
int control_file_open(control_file* file, const char* path);
// The same, but a lease held by another program is waited for: the open
// starts the kernel's break of the lease, and is tried again until the
// holder lets go or the kernel's lease-break time (and a second) is over.
// `stopped` is asked between tries; when it returns non-zero the wait ends
// with EINTR.
int control_file_open_waiting(control_file* file, const char* path, int (*stopped)());
// Which records the caller will change, for making ready the pages that take
// stores; without a forecast every store is a positioned write.
void control_file_forecast_stores(control_file* file, store_forecast forecast, const void* context);
// Reads the record at the position, as the file holds it now, and moves past
// what was read: 128, fewer at the end of the file (the rest of the buffer is
// left as it was), or -1.
long control_file_read(control_file* file, ctl_record* record);
// Non-zero when the position is at or past the end of the file.
int control_file_at_end(control_file* file);
// Moves the position back by one record: 0, or -1.
int control_file_move_back(control_file* file);
// Writes the record at the position, which must be where the record read
// last began, and moves past it: 128, or -1.
long control_file_write(control_file* file, const ctl_record* record);
// Syncs what is not yet known to be kept, then closes: 0, or the error of the
// sync (`unkept_from` then says from where stores may be lost), or
// CONTROL_FILE_REPLACED when the path opened now names another file or none.
// The file is closed in every case.
int control_file_close(control_file* file);

// A line's worth of reason for an error of this layer.
const char* control_file_error_text(int error);
