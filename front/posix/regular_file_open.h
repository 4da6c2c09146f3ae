// Opening the control file: only a regular file that exists, never a FIFO or
// a device (either could hang the run or never end). It is opened for
// reading, and for writing only when a store is due: an open for writing
// copies the whole file up on overlayfs, and breaks read leases.
#pragma once

// Opens the path without waiting for anything: a file on which another
// program holds a lease fails with EWOULDBLOCK, and the attempt starts the
// kernel's break of the lease. 0 and the descriptor, or the error.
int open_regular_file(const char* path, int* descriptor);
// The same for reading and writing: an open for writing also breaks read
// leases.
int open_regular_file_for_writing(const char* path, int* descriptor);

// Called with each path open_regular_file is about to open, so that a test
// can tell which files a run looks at; null (the program's own) for none.
using regular_file_open_watch = void (*)(const char* path);
void watch_regular_file_opens(regular_file_open_watch watch);

// How long the kernel lets a lease holder take to give the lease up before
// it breaks the lease itself, in milliseconds.
long lease_break_milliseconds();
