// The mapped window of the control file layer, for local file systems: one
// bounded, aligned stretch of the file at a time, through which records are
// read and, where every page was forecast to take a store, stored. This file
// and control_file_window.cpp alone change file->window, and the one place
// that changes file->way after the open, the fall back to positioned calls,
// is here. Used by the POSIX file layer only.
#pragma once

#include <cstdint>
#include <cstring>

#include "front/changed_bytes.h"
#include "front/control_file.h"
#include "front/posix/mapping_fault_guard.h"

// Two megabytes: the largest page-cache folio fits inside one window, so the
// decision to store through a window covers every folio it touches, while
// the memory held stays small and fixed.
constexpr std::int64_t CONTROL_WINDOW_SIZE = std::int64_t{2} * 1024 * 1024;

// Maps the window over the position: false when the mapping failed or
// faulted (the layer has then fallen back to positioned calls).
bool window_map(control_file* file);
// Makes pages of the writable view ready for stores from the page of the
// position on: at least up to the end of its record, and as many again as
// are ready already, so that a stop leaves no more than that made ready for
// nothing while a window costs a handful of calls (a page read first
// through a writable view costs many times more to make writable).
void window_make_ready(control_file* file);
// The fall back to positioned calls for the rest of the run, after a mapping
// failed or a page of it faulted: the window goes, and the size is looked at
// again (a fault may mean that the file was shortened).
void window_fall_back(control_file* file);

// Copies the whole record at the position out of the window over it (mapping
// that window first when needed) into file->as_read; in the way WAY_MAPPED
// only. False when the window cannot serve it: the mapping failed or faulted,
// the layer has fallen back, and the caller reads with a positioned call
// instead. Inline, as it runs for every record.
inline bool window_read(control_file* file)
{
    const control_file_window& window = file->window;
    if ((!window.mapped || file->position < window.start ||
         file->position >= window.start + CONTROL_WINDOW_SIZE) &&
        !window_map(file)) {
        return false;
    }
    const std::int64_t record_end = file->position + static_cast<std::int64_t>(CTL_RECORD_SIZE);
    if (record_end > window.ready_end && file->position < window.ready_plan) {
        window_make_ready(file);
    }
    // Records are read where they are stored, once ready: a store and the
    // loads around it then go through one address, which the processor
    // orders without a second look.
    const bool ready = file->position >= window.ready_begin && record_end <= window.ready_end;
    const unsigned char* view = ready ? window.views + CONTROL_WINDOW_SIZE : window.views;
    // A copy of a known size compiles to a few vector moves.
    std::memcpy(file->as_read.data(), view + (file->position - window.start), CTL_RECORD_SIZE);
    if (mapping_guard_faulted()) {
        window_fall_back(file);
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
    const control_file_window& window = file->window;
    if (!window.mapped || file->read_start < window.ready_begin ||
        file->read_start + static_cast<std::int64_t>(CTL_RECORD_SIZE) > window.ready_end) {
        return false;
    }
    if (file->unkept_from < 0) {
        file->unkept_from = file->read_start;
    }
    store_changed_bytes(window.views + CONTROL_WINDOW_SIZE + (file->read_start - window.start),
                        after, changes);
    if (mapping_guard_faulted()) {
        window_fall_back(file);
        return false;
    }
    return true;
}

// Unmaps the window, if any.
void window_drop(control_file* file);
// Unmaps the window and gives back the memory reserved for it: at the close.
void window_release(control_file* file);
