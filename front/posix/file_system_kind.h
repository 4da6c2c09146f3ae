// Whether the file system under an open file keeps stores the way a local
// disk or memory file system does: a store into the page cache (through a
// mapping, or a write that returned) is the file system's, and a failure to
// take it shows at once. On network and user-space file systems (FUSE, NFS,
// SMB/CIFS, 9p, virtiofs) the error of a store may come only at write-back,
// to nobody; those, and every type not known here, are taken as not local.
#pragma once

// True only for the local block and memory file systems known by type.
bool page_cache_keeps_stores(int descriptor);
