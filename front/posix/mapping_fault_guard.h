// Reading and storing through a shared file mapping without dying of it.
//
// A mapped page faults with SIGBUS when another process has shortened the
// file beneath it, or when the file system cannot supply or take the page (a
// full tmpfs, a disk error). While a range is guarded, the guard's handler
// puts a private page of zeros over a faulting page of that range and notes
// the fault: the copy or store that faulted runs to its end (on the zeros),
// and its caller asks afterwards whether it may trust what it did. No jump
// buffer is set up per access, so guarding costs nothing until a fault. A
// SIGBUS anywhere else goes on to whatever handled it before.
#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>

// While installed (counted, so nested owners are fine), the guard's SIGBUS
// handler is in place. Removing the last owner puts the earlier handler back,
// but only while the guard's own is still the one installed: a handler that
// someone installed over it since stays.
void mapping_guard_install();
void mapping_guard_remove();

// The one guarded range (a mapping of the caller's), or none for a null
// begin. Setting it forgets a fault noted before.
void mapping_guard_watch(unsigned char* begin, std::size_t length);

// Set by the guard's handler; read it through mapping_guard_faulted.
extern volatile std::sig_atomic_t mapping_fault_noted;

// True when a page of the guarded range faulted since the range was set:
// the bytes read from it since are zeros, the bytes stored into it are lost,
// and the range must be unmapped. Ask after the access, never before. Inline,
// as it is asked after every record.
inline bool mapping_guard_faulted()
{
    // The accesses before the call are done before the flag is looked at.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return mapping_fault_noted != 0;
}
