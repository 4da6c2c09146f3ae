// What a store needs before it is made: the file open for writing (it is
// opened for reading only until then) and this process's write lock on the
// span that holds the record, with the waits for other programs' leases and
// locks. Used by the POSIX file layer only.
#pragma once

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "front/control_file.h"

// The steps of wait_for_other_program.
std::timespec wait_start();
bool wait_is_over(const std::timespec& start);
void pause_before_retry();

// Tries `attempt` until it gives anything but `busy`, waiting between tries
// while another program holds the file (a lease or a lock) for at most the
// kernel's lease-break time and a second; file->stopped is asked between
// tries, and a stop ends the wait with EINTR. What the last try gave.
template <typename attempt_type>
int wait_for_other_program(control_file* file, attempt_type attempt, int busy)
{
    const std::timespec start = wait_start();
    for (;;) {
        const int result = attempt();
        if (result != busy || wait_is_over(start)) {
            return result;
        }
        if (file->stopped != nullptr && file->stopped() != 0) {
            return EINTR;
        }
        pause_before_retry();
    }
}

// Readies the file for a store at the offset: opened for writing (the first
// time: the window is dropped, as it maps the descriptor opened for reading)
// and the span of the window over the offset locked. True, or false with
// the error in file->error, kept in file->store_error so that every later
// store fails with it at once.
bool ready_for_stores(control_file* file, std::int64_t offset);

// Lets go of this process's lock, if it holds one.
void release_lock(control_file* file);
