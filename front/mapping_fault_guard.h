// Reading and storing through a shared file mapping without dying of it.
//
// A mapped page faults with SIGBUS when another process has shortened the
// file beneath it, or when the file system cannot supply the page (a full
// tmpfs, a disk error). The copies below catch such a fault on their own
// bytes and report it; a SIGBUS anywhere else goes on to whatever handled
// it before.
#pragma once

#include <cstddef>

// While installed (counted, so nested owners are fine), the guard's SIGBUS
// handler is in place; removing the last owner puts the earlier one back.
void mapping_guard_install();
void mapping_guard_remove();

// False when the mapping faulted; nothing is then known about the bytes.
bool guarded_copy_from_mapping(void* destination, const unsigned char* mapped, std::size_t length);
// Stores source[offset] into mapped[offset] for each of the offsets given,
// which ascend:
// only the bytes that change, so bytes another process changed meanwhile are
// left alone. False when the mapping faulted; the bytes before the fault are
// stored.
bool guarded_store_bytes(unsigned char* mapped, const unsigned char* source,
                         const unsigned char* offsets, std::size_t count);
