// The mapped window of the control file layer, for local file systems: one
// bounded, aligned stretch of the file at a time, through which records are
// read and, where every page was forecast to take a store, stored. Used by
// control_file.cpp only.
#pragma once

#include <cstdint>

#include "front/changed_bytes.h"
#include "front/control_file.h"

// Copies the whole record at the position out of the window over it (mapping
// that window first when needed) into file->as_read. False when the window
// cannot serve it: the mapping failed or faulted (file->mapping_failed is
// then set), and the caller reads with a positioned call instead.
bool window_read(control_file* file);

// Stores the changed bytes of the record read last through the window, when
// its pages were made ready for stores. False when it did not: nothing is
// then known about the bytes, and the caller stores them with positioned
// writes.
bool window_store(control_file* file, const unsigned char* after, const changed_bytes& changes);

// Unmaps the window, if any.
void window_drop(control_file* file);
// Unmaps the window and gives back the memory reserved for it: at the close.
void window_release(control_file* file);

// Looks at the file's size again; it only ever moves the hint.
void refresh_size(control_file* file);
