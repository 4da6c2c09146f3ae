"""A FUSE file system of one area: MESSAGE.CTL kept in a backing file.

Usage: area_fs.py BACKING MOUNT_POINT FAIL_WRITES_FROM FAIL_SYNCS
Writes that reach bytes at or past FAIL_WRITES_FROM (-1: none) fail with EIO,
and so does every sync when FAIL_SYNCS is 1.
"""
import errno
import os
import stat
import sys

import fuse

fuse.fuse_python_api = (0, 2)

NAME = "/MESSAGE.CTL"


class AreaFs(fuse.Fuse):
    def __init__(self, backing, fail_from, fail_syncs, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.backing = os.open(backing, os.O_RDWR)
        self.fail_from = fail_from
        self.fail_syncs = fail_syncs

    def getattr(self, path):
        result = fuse.Stat()
        if path == "/":
            result.st_mode = stat.S_IFDIR | 0o755
            result.st_nlink = 2
            return result
        if path != NAME:
            return -errno.ENOENT
        backing = os.fstat(self.backing)
        result.st_mode = stat.S_IFREG | 0o644
        result.st_nlink = 1
        result.st_size = backing.st_size
        return result

    def readdir(self, path, offset):
        for name in (".", "..", NAME[1:]):
            yield fuse.Direntry(name)

    def open(self, path, flags):
        return 0 if path == NAME else -errno.ENOENT

    def read(self, path, size, offset):
        return os.pread(self.backing, size, offset)

    def write(self, path, data, offset):
        if self.fail_from >= 0 and offset + len(data) > self.fail_from:
            return -errno.EIO
        return os.pwrite(self.backing, data, offset)

    def truncate(self, path, size):
        os.ftruncate(self.backing, size)
        return 0

    def fsync(self, path, datasync):
        return -errno.EIO if self.fail_syncs else 0

    def flush(self, path):
        return 0

    def release(self, path, flags):
        return 0


def main():
    backing, mount_point, fail_from, fail_syncs = sys.argv[1:5]
    server = AreaFs(backing, int(fail_from), fail_syncs == "1", dash_s_do="setsingle")
    server.parse([mount_point, "-f", "-s", "-o", "fsname=msgveil-test"], errex=1)
    server.main()


if __name__ == "__main__":
    main()
