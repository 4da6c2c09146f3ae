#!/usr/bin/python3
"""A FUSE file system over one directory, for the tests that need one.

    fuse_server.py BACKING MOUNT_POINT LOG [FAULT...]

Every file of BACKING shows at MOUNT_POINT. Each fsync is told in LOG as a
line, so that a test can see a run ask for its stores to be kept. The faults,
any of them together:
    --fail-after BYTES       once BYTES bytes have been written, each later
                             write fails with EIO
    --die-after BYTES        the daemon kills itself before it stores the write
                             that goes beyond BYTES, as a server that crashes
    --fail-writes-from BYTE  each write that reaches the byte at this offset
                             or past it fails with EIO
    --fail-syncs             every fsync fails with EIO
    --short-reads            files are opened for direct I/O, and every read
                             of more than one byte gives half of what it asks
    --no-reads-from BYTE     files are opened for direct I/O, and every read
                             from this offset on gives nothing, as if the file
                             ended there (its size says it does not)
    --late-from BYTE         files are opened for direct I/O, and reads give
                             nothing from this offset on until one that starts
                             there has been given nothing once, as when the
                             rest of a record lands just after a read
The daemon stays in the foreground, on one thread.
"""

import errno
import os
import signal
import sys

import fuse

fuse.fuse_python_api = (0, 2)

settings = {
    "backing": "",
    "log": "",
    "limit": -1,
    "die": False,
    "written": 0,
    "fail_from": -1,
    "fail_syncs": False,
    "short_reads": False,
    "no_reads_from": -1,
    "late_from": -1,
}


def backing_path(path):
    return settings["backing"] + path


def tell(line):
    with open(settings["log"], "a", encoding="ascii") as log:
        log.write(line + "\n")


class passthrough_file:
    def __init__(self, path, flags, *mode):
        self.descriptor = os.open(backing_path(path), flags, *mode)
        if settings["short_reads"] or settings["no_reads_from"] >= 0 or settings["late_from"] >= 0:
            # Past the page cache, so that what the server gives is what the
            # reader gets.
            self.direct_io = True

    def read(self, length, offset):
        no_reads_from = settings["no_reads_from"]
        if 0 <= no_reads_from <= offset:
            return b""
        if 0 <= no_reads_from < offset + length:
            length = no_reads_from - offset
        late_from = settings["late_from"]
        if 0 <= late_from <= offset:
            settings["late_from"] = -1
            return b""
        if 0 <= late_from < offset + length:
            length = late_from - offset
        if settings["short_reads"] and length > 1:
            length //= 2
        return os.pread(self.descriptor, length, offset)

    def write(self, buffer, offset):
        fail_from = settings["fail_from"]
        if fail_from >= 0 and offset + len(buffer) > fail_from:
            return -errno.EIO
        limit = settings["limit"]
        if limit >= 0 and settings["written"] + len(buffer) > limit:
            if settings["die"]:
                os.kill(os.getpid(), signal.SIGKILL)
            return -errno.EIO
        written = os.pwrite(self.descriptor, buffer, offset)
        settings["written"] += written
        return written

    def fgetattr(self):
        return os.fstat(self.descriptor)

    def ftruncate(self, length):
        os.ftruncate(self.descriptor, length)

    def fsync(self, data_only):
        tell("fsync")
        if settings["fail_syncs"]:
            return -errno.EIO
        if data_only:
            os.fdatasync(self.descriptor)
        else:
            os.fsync(self.descriptor)
        return 0

    def flush(self):
        return 0

    def release(self, flags):
        os.close(self.descriptor)


class passthrough(fuse.Fuse):
    def getattr(self, path):
        return os.lstat(backing_path(path))

    def readdir(self, path, offset):
        for name in [".", ".."] + os.listdir(backing_path(path)):
            yield fuse.Direntry(name)

    def truncate(self, path, length):
        os.truncate(backing_path(path), length)

    def rename(self, old, new):
        os.rename(backing_path(old), backing_path(new))

    def unlink(self, path):
        os.unlink(backing_path(path))

    def statfs(self):
        return os.statvfs(settings["backing"])


def read_faults(faults):
    while faults:
        fault = faults.pop(0)
        if fault == "--fail-syncs":
            settings["fail_syncs"] = True
        elif fault == "--short-reads":
            settings["short_reads"] = True
        elif fault == "--no-reads-from" and faults:
            settings["no_reads_from"] = int(faults.pop(0))
        elif fault == "--late-from" and faults:
            settings["late_from"] = int(faults.pop(0))
        elif fault in ("--fail-after", "--die-after") and faults:
            settings["limit"] = int(faults.pop(0))
            settings["die"] = fault == "--die-after"
        elif fault == "--fail-writes-from" and faults:
            settings["fail_from"] = int(faults.pop(0))
        else:
            sys.exit(__doc__)


def main():
    arguments = sys.argv[1:]
    if len(arguments) < 3:
        sys.exit(__doc__)
    settings["backing"] = os.path.abspath(arguments[0])
    settings["log"] = arguments[2]
    read_faults(arguments[3:])
    server = passthrough(dash_s_do="setsingle")
    server.file_class = passthrough_file
    server.multithreaded = False
    server.parse(["fuse_server", arguments[1], "-f", "-s", "-o", "fsname=msgveil-test"],
                 errex=1)
    server.main()


if __name__ == "__main__":
    main()
