// What the POSIX and the Windows file layers share: the steps of
// control_file.h that need no system call of their own, the check every
// write makes first and the rule every store keeps. Used by the file layers
// only.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "front/changed_bytes.h"
#include "front/control_file.h"

// Looks at the file's size again; it only ever moves the hint. Each layer
// has its own.
void refresh_size(control_file* file);

// Whether the position is where the whole record read last began, the one
// place a write may land; EINVAL in file->error when not. Inline, beside the
// store it guards.
inline bool write_goes_back_to_record_read(control_file* file)
{
    if (file->read_length != CTL_RECORD_SIZE || file->position != file->read_start) {
        file->error = EINVAL;
        return false;
    }
    return true;
}

// How every store of both layers is made: only the bytes of the record read
// last that differ from what was read are written, so that another
// process's changes to the rest of the record are never overwritten with
// stale bytes; each run of them with one positioned write, `write_at(offset,
// bytes, length)` (0, or the error), never past the end of the file as it is
// just before the writes. The record is stored, and not known to be kept,
// from its first write that reaches the file. True, or false with the error
// in file->error.
template <typename write_type>
bool store_changed_runs(control_file* file, const unsigned char* after,
                        const changed_bytes& changes, write_type write_at)
{
    refresh_size(file);
    int error = 0;
    changed_bytes_walk::for_each_changed_run(changes, [&](std::size_t first, std::size_t length) {
        const std::int64_t offset = file->read_start + static_cast<std::int64_t>(first);
        const auto in_file = static_cast<std::size_t>(std::clamp<std::int64_t>(
            file->known_size - offset, 0, static_cast<std::int64_t>(length)));
        if (in_file == 0) {
            return true;
        }
        if (file->unkept_from < 0) {
            file->unkept_from = file->read_start;
        }
        error = write_at(offset, after + first, in_file);
        return error == 0;
    });
    if (error != 0) {
        file->error = error;
        return false;
    }
    return true;
}

// The names that matched without regard to case, for the text of
// CONTROL_FILE_SEVERAL_NAMES.
void note_several_names(const std::string& names);
