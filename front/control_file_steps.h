// What the POSIX and the Windows file layers share: the steps of
// control_file.h that need no system call of their own, and the check every
// write makes first. Used by the file layers only.
#pragma once

#include <string>

#include "front/control_file.h"

// Looks at the file's size again; it only ever moves the hint. Each layer
// has its own.
void refresh_size(control_file* file);

// Whether the position is where the whole record read last began, the one
// place a write may land; EINVAL in file->error when not.
bool write_goes_back_to_record_read(control_file* file);

// The names that matched without regard to case, for the text of
// CONTROL_FILE_SEVERAL_NAMES.
void note_several_names(const std::string& names);
