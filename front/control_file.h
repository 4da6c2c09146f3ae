// The file services behind the converter: open, read a record, end-of-file
// test, move back a record, write a record, close. The converter calls them
// in the order of a one-record-at-a-time rewrite.
//
// Two ways to the file, chosen at the open by the file system's type (the
// file's `way`):
// - On a local disk or memory file system (ext4, xfs, btrfs, tmpfs and the
//   like) records are read through a shared mapping of one bounded window at
//   a time; in a window whose every page is forecast to take a store, pages
//   are made ready for stores as the run reaches them and stored into;
//   elsewhere the changed bytes go out with positioned writes. A mapping
//   that fails or faults gives way to positioned calls for the rest of the
//   run.
// - On any other (FUSE, NFS, SMB/CIFS, 9p, virtiofs, a type not known) each
//   record is read with positioned reads at its turn and its changed bytes
//   written with positioned writes, and the file is synced (fdatasync) every
//   2 MiB of records: those file systems may report a failed store only then.
//
// What holds, whatever the way (later changes must not weaken any of it):
// - a record is read from what the file holds when its read is called, never
//   from bytes read earlier, however long the caller took in between;
// - a positioned read that returns less than asked is continued; only the
//   file's size at the record's start ends the file, and a read that makes
//   no progress while the size says more is read again (the rest of a record
//   being appended may have landed between the read and the size): only a
//   second read that makes no progress, the size still saying more, is a
//   failure (EIO);
// - a write lands only on the record read last, and stores only the bytes
//   that differ from what was read, so another process's changes to the
//   rest of the record are never overwritten with stale bytes; a write that
//   changes nothing does not reach the file;
// - every store is made under a POSIX write lock (F_SETLK) on a span that
//   holds the record (the window's, 2 MiB), so a program that updates whole
//   records under record locks never writes an old byte back over it; another
//   program's lock is waited for as a lease is (see control_file_open_waiting),
//   and one held longer fails the store with CONTROL_FILE_LOCKED;
// - the file is opened for reading, and for writing only at the first store
//   (the same file, or CONTROL_FILE_REPLACED): a run that stores nothing
//   copies nothing up on overlayfs, breaks no read lease, and leaves the
//   file's data, mtime and ctime as they were;
// - only pages that hold a changed byte are dirtied (a forecast page whose
//   record changed meanwhile aside); record 0 and records passed over or
//   holding the value already are never forecast to take a store; pages are
//   made ready no further ahead than as many again as the run has stored into
//   in the window, so a stop leaves few pages dirtied for nothing; unchanged
//   pages cost no disk write and stay shared with snapshots and reflinked
//   copies;
// - the file is never lengthened by a write, nor created by the open; a
//   store that would reach past the process's file size limit
//   (RLIMIT_FSIZE) fails with EFBIG, whichever way it would have gone;
// - the end-of-file test looks at the file's size again before it says
//   "end", so records appended meanwhile are read;
// - a file shortened by another process reads as ending there;
// - a store counts as kept only once a sync (fdatasync) that followed it has
//   succeeded, on every file system: the close syncs, and after any failure
//   the layer syncs before it says how far stores are kept;
//   control_file_first_unkept_record names the first record stored since the
//   last sync that succeeded;
// - the memory held is the same whatever the file's size.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "front/control_record.h"

// The error of a file that is there but is no regular file (a directory,
// FIFO, socket or device), beside the errno values.
constexpr int CONTROL_FILE_NOT_REGULAR = -1;
// The error of a file that was converted but that its path no longer names
// at the end (another file was renamed over it), beside the errno values.
constexpr int CONTROL_FILE_REPLACED = -2;
// Another program held a record lock over a record to be stored for longer
// than the kernel's lease-break time (and a second).
constexpr int CONTROL_FILE_LOCKED = -4;
// The path named the file converted at the start, and names nothing at the end.
constexpr int CONTROL_FILE_DELETED = -5;
// No entry has the name exactly and several have it without regard to case;
// control_file_error_text lists them.
constexpr int CONTROL_FILE_SEVERAL_NAMES = -6;

// A guess, from a record's bytes as they are ahead of its turn, whether the
// caller will change it. It only decides which pages are made ready for
// stores; every record is still read and written at its own turn.
using store_forecast = bool (*)(const ctl_record& record, const void* context);

// How the layer reaches the file. The open chooses by the file system's
// type; after it, the one change is the fall back to positioned calls
// (window_fall_back, control_file_window.cpp), which lasts the run.
enum control_file_way {
    // Positioned reads and writes from the open on: on POSIX a file system
    // whose stores this machine's page cache does not keep, synced every
    // 2 MiB of records; on Windows every file (it maps nothing).
    WAY_POSITIONED,
    // Records read through the mapped window; stores through its writable
    // view where that was made ready, else with positioned writes.
    WAY_MAPPED,
    // Positioned calls since a mapping failed or a page of it faulted, on a
    // local file system: they give a failing file system its error code.
    WAY_POSITIONED_AFTER_MAPPING,
};

// The mapped window, in the way WAY_MAPPED only: two views of the same
// stretch of the file, side by side in one reserved stretch of memory.
// Records are read through the view for reading; a window that takes stores
// has a second, writable view, made ready for stores in one call before
// anything touches it (a page read first through a writable view costs many
// times more to make writable). A window is whole records: none straddles
// two. Only control_file_window.cpp and its header change these fields.
struct control_file_window {
    unsigned char* views;  // null until the first window, then kept till the close
    bool mapped;           // the views show the window at `start`
    std::int64_t start;
    // Stores go through the writable view only from ready_begin up to
    // ready_end: pages forecast to take a store, made ready as the run
    // reaches them, up to ready_plan (the end of the window's records when
    // every page of it is forecast to take a store, else `start`: the window
    // then has no writable view).
    std::int64_t ready_begin;
    std::int64_t ready_end;
    std::int64_t ready_plan;
    store_forecast forecast;  // null: no window takes stores
    const void* forecast_context;
};

struct control_file {
    int descriptor;
    bool writable;     // the descriptor was opened for writing: at the first store
    int (*stopped)();  // asked while a lease or a lock is waited for; may be null
    // Why stores cannot be made (opening for writing, or a lock, failed), so
    // that a later store fails at once with it; 0 while they can.
    int store_error;
    // Of the last failure: an errno value or a CONTROL_FILE_ code. The layer's
    // out-value, read by its caller after a call fails, as errno is.
    int error;
    control_file_way way;
    std::int64_t position;    // where the next read or write begins
    std::int64_t known_size;  // the size when last looked at; only ever a hint

    // The record read last: its start, its length (0 once written, or when
    // shorter than a record), and its bytes as read, against which a write
    // finds what changed.
    std::int64_t read_start;
    std::size_t read_length;
    std::array<unsigned char, CTL_RECORD_SIZE> as_read;

    control_file_window window;

    // Stores not yet known to be kept: the start of the first record stored
    // since the last sync that succeeded, or -1.
    std::int64_t unkept_from;
    // The span of the file under this process's write lock; empty when none.
    std::int64_t locked_start;
    std::int64_t locked_end;
    // No store may reach this offset (the process's file size limit).
    std::int64_t size_limit;

    // The file as opened, to tell at the end whether its path still names it.
    std::array<char, 4096> path;  // empty when too long to keep
    // The path as asked for, when the one opened differs from it in case:
    // at the end, the exact name must still name nothing.
    std::array<char, 4096> asked_path;
    dev_t device;
    ino_t inode;
};

// Opens an existing regular file for reading (for writing too at the first
// store). When no entry of the path's directory has the file's name exactly
// but one has it without regard to the case of a-z, that one is opened
// (several: CONTROL_FILE_SEVERAL_NAMES). 0, or the error; EWOULDBLOCK when
// another program holds a write lease on the file.
int control_file_open(control_file* file, const char* path);
// The same, but a lease held by another program is waited for: the open
// starts the kernel's break of the lease, and is tried again until the
// holder lets go or the kernel's lease-break time (and a second) is over.
// `stopped` is asked between tries; when it returns non-zero the wait ends
// with EINTR. The same waits (with `stopped`) hold for the open for writing
// at the first store and for other programs' record locks.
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
// last began, and moves past it: 128, or -1 (EINTR when a stop ended a wait
// for a lease or a lock).
long control_file_write(control_file* file, const ctl_record* record);
// Syncs what is not yet known to be kept (nothing when nothing was stored),
// then closes: 0, or the error of the sync (control_file_first_unkept_record
// then says from where stores may be lost), or CONTROL_FILE_REPLACED when the path opened
// now names another file (or the exact name asked for now names a file),
// CONTROL_FILE_DELETED when it names none, the error of a stat that fails.
// The file is closed in every case.
int control_file_close(control_file* file);

// After a failure, before anyone says how far stores are kept: asks the file
// system to keep what was stored (a sync); when that fails, the first
// unkept record stays the first stored since the last sync that succeeded.
// The failure's error stays in file->error.
void control_file_settle(control_file* file);

// The number of the first record stored since the last sync that succeeded,
// whose store may yet be lost; -1 when every store is known to be kept.
long control_file_first_unkept_record(const control_file* file);

// Whether a stop ended a wait for another program's lease or lock on the way
// to a store (every store then fails with EINTR), even when no store was
// asked for yet: the wait may come as the next window is mapped.
bool control_file_stopped_waiting(const control_file* file);

// A line's worth of reason for an error of this layer.
const char* control_file_error_text(int error);
