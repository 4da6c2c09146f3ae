// The mapped window of the control file layer, for local file systems: one
// bounded, aligned stretch of the file at a time, through which records are
// read and, where every page was forecast to take a store, stored. Used by
// control_file.cpp only.
#pragma once

#include <cstdint>
#include <cstring>

#include "front/changed_bytes.h"
#include "front/control_file.h"
#include "front/control_file_steps.h"
#include "front/posix/mapping_fault_guard.h"

// Two megabytes: the largest page-cache folio fits inside one window, so the
// decision to store through a window covers every folio it touches, while
// the memory held stays small and fixed.
constexpr std::int64_t CONTROL_WINDOW_SIZE = std::int64_t{2} * 1024 * 1024;

// Maps the window over the position: false when the mapping failed or
// faulted (file->mapping_failed is then set).
bool window_move_to(control_file* file);
// After a fault: the window goes, and positioned calls take over for good.
void window_give_up(control_file* file);
// Makes pages of the writable view ready for stores from the page of the
// position on: at least up to the end of its record, and as many again as
// are ready already, so that a stop leaves no more than that made ready for
// nothing while a window costs a handful of calls (a page read first
// through a writable view costs many times more to make writable).
void window_make_ready(control_file* file);

// Copies the whole record at the position out of the window over it (mapping
// that window first when needed) into file->as_read. False when the window
// cannot serve it: the mapping failed or faulted (file->mapping_failed is
// then set), and the caller reads with a positioned call instead. Inline, as
// it runs for every record.
inline bool window_read(control_file* file)
{
    if ((file->window == nullptr || file->position < file->window_start ||
         file->position >= file->window_start + CONTROL_WINDOW_SIZE) &&
        !window_move_to(file)) {
        return false;
    }
    if (file->position + static_cast<std::int64_t>(CTL_RECORD_SIZE) > file->window_ready_end &&
        file->position < file->window_ready_plan) {
        window_make_ready(file);
    }
    // Records are read where they are stored, once ready: a store and the
    // loads around it then go through one address, which the processor
    // orders without a second look.
    const bool ready =
        file->position >= file->window_ready_begin &&
        file->position + static_cast<std::int64_t>(CTL_RECORD_SIZE) <= file->window_ready_end;
    const unsigned char* view = ready ? file->views + CONTROL_WINDOW_SIZE : file->window;
    // A copy of a known size compiles to a few vector moves.
    std::memcpy(file->as_read.data(), view + (file->position - file->window_start),
                CTL_RECORD_SIZE);
    if (mapping_guard_faulted()) {
        window_give_up(file);
        return false;
    }
    return true;
}

// Stores the changed bytes of the record read last through the window's
// writable view, when its pages were made ready for stores. False when it did
// not: nothing is then known about the bytes, and the caller stores them with
// positioned writes.
inline bool window_store(control_file* file, const unsigned char* after,
                         const changed_bytes& changes)
{
    if (file->window == nullptr || file->read_start < file->window_ready_begin ||
        file->read_start + static_cast<std::int64_t>(CTL_RECORD_SIZE) > file->window_ready_end) {
        return false;
    }
    if (file->unkept_from < 0) {
        file->unkept_from = file->read_start;
    }
    store_changed_bytes(file->views + CONTROL_WINDOW_SIZE + (file->read_start - file->window_start),
                        after, changes);
    if (mapping_guard_faulted()) {
        window_give_up(file);
        return false;
    }
    return true;
}

// Unmaps the window, if any.
void window_drop(control_file* file);
// Unmaps the window and gives back the memory reserved for it: at the close.
void window_release(control_file* file);
