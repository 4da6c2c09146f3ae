// The passes the whole run is measured against, each run as a process of its
// own (the benchmark started with --pass), and the cost of the two ways to
// store a byte in place.
#pragma once

// One pass over the file in 1 MiB chunks: read, and with `write_back` each
// chunk written back over itself; with `sync`, an fdatasync at the end. 0 when
// done.
int bulk_pass(const char* path, bool write_back, bool sync);

// The conversion loop over a shared mapping with the file layer's rule of
// stores: records from record 1 on that are not passed over get the privacy
// byte, stored only where it differs, and each 1 MiB window that will take a
// store is made ready for stores in one call first. The floor of storing only
// changed bytes, ending with an fdatasync as the file layer's close does. 0
// when done.
int mapped_pass(const char* path, unsigned char privacy);

// The file layer alone, driven by the converter's loop without a window.
int file_layer_pass(const char* path, unsigned char privacy);

// Microseconds for one positioned one-byte write into the file's cached
// pages, and for the first store to each page of a shared mapping of them.
double positioned_write_microseconds(const char* path);
double first_store_microseconds(const char* path);
