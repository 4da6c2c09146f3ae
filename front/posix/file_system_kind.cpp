#include "front/posix/file_system_kind.h"

#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The magic numbers of statfs's f_type.
constexpr std::array<std::uint32_t, 12> local_types = {
    0xEF53,      // ext2, ext3, ext4
    0x58465342,  // xfs
    0x9123683E,  // btrfs
    0xF2F52010,  // f2fs
    0x01021994,  // tmpfs
    0x858458F6,  // ramfs
    0x3153464A,  // jfs
    0x52654973,  // reiserfs
    0xCA451A4E,  // bcachefs
    0x3434,      // nilfs2
    0x2FC12FC1,  // zfs
    0x4D44,      // vfat, msdos
};

}  // namespace

bool page_cache_keeps_stores(int descriptor)
{
    struct statfs status {};
    if (fstatfs(descriptor, &status) != 0) {
        return false;
    }
    const auto type = static_cast<std::uint32_t>(status.f_type);
    return std::find(local_types.begin(), local_types.end(), type) != local_types.end();
}
