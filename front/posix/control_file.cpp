#include "front/control_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "front/changed_bytes.h"
#include "front/control_file_steps.h"
#include "front/posix/case_blind_name.h"
#include "front/posix/control_file_access.h"
#include "front/posix/control_file_window.h"
#include "front/posix/file_system_kind.h"
#include "front/posix/mapping_fault_guard.h"
#include "front/posix/regular_file_open.h"

namespace {

constexpr auto RECORD_SIZE = static_cast<std::int64_t>(CTL_RECORD_SIZE);
// On file systems that report failed stores late, a sync every two
// megabytes of records keeps what a failure can take back small, for one
// round trip per 16,384 records.
constexpr std::int64_t SYNC_SPAN = std::int64_t{2} * 1024 * 1024;

// ---- Positioned calls ------------------------------------------------------

// Reads the record at the position into file->as_read, continuing a read
// that returns less than asked (a FUSE server may give any part of it).
// Only the file's size ends the record early. A read that finds nothing
// where the size then says more may have met the rest of a record being
// appended just after it: it is read again, and only a read that finds
// nothing after a size that said more fails.
long positioned_read(control_file* file)
{
    std::size_t got = 0;
    bool size_said_more = false;
    while (got < CTL_RECORD_SIZE) {
        const ssize_t read = pread(file->descriptor, file->as_read.data() + got,
                                   CTL_RECORD_SIZE - got, file->position + std::int64_t(got));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            file->error = errno;
            return -1;
        }
        if (read == 0) {
            refresh_size(file);
            if (file->known_size <= file->position + std::int64_t(got)) {
                break;  // the end of the file, or where another process cut it
            }
            if (size_said_more) {
                file->error = EIO;  // no progress, though the size says more
                return -1;
            }
            size_said_more = true;
            continue;
        }
        size_said_more = false;
        got += static_cast<std::size_t>(read);
    }
    file->known_size = std::max(file->known_size, file->position + std::int64_t(got));
    return static_cast<long>(got);
}

// Asks the file system to keep every store made so far. True when it has.
bool sync_stores(control_file* file)
{
    if (file->unkept_from < 0) {
        return true;
    }
    if (fdatasync(file->descriptor) != 0) {
        file->error = errno;
        return false;
    }
    file->unkept_from = -1;
    return true;
}

// 0, or the error.
int write_fully(int descriptor, const unsigned char* bytes, std::size_t length, std::int64_t offset)
{
    while (length > 0) {
        const ssize_t written = pwrite(descriptor, bytes, length, offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
        offset += written;
    }
    return 0;
}

// After a failure: a sync that succeeds says that every store before is
// kept, and the failure is then the failing record's alone; one that fails
// leaves every store since the last sync that succeeded not known to be
// kept (`unkept_from`). The failure's own error stays.
void settle(control_file* file)
{
    const int failure = file->error;
    (void)sync_stores(file);
    file->error = failure;
}

// Stores the changed bytes with positioned writes, once the file is ready
// for stores.
bool positioned_store(control_file* file, const unsigned char* after, const changed_bytes& changes)
{
    return ready_for_stores(file, file->read_start) &&
           store_changed_runs(
               file, after, changes,
               [&](std::int64_t offset, const unsigned char* bytes, std::size_t length) {
                   return write_fully(file->descriptor, bytes, length, offset);
               });
}

// ---- Opening ---------------------------------------------------------------

int open_either_spelling(const char* path, int* descriptor, std::string* opened_path)
{
    *opened_path = path;
    int error = open_regular_file(path, descriptor);
    if (error == ENOENT) {
        std::string several;
        const std::string other_case = case_blind_match(path, &several);
        if (!other_case.empty()) {
            *opened_path = other_case;
            error = open_regular_file(other_case.c_str(), descriptor);
        } else if (!several.empty()) {
            note_several_names(several);
            error = CONTROL_FILE_SEVERAL_NAMES;
        }
    }
    return error;
}

// Whether the area still names the file converted at the end: 0, or why not.
int still_named(const control_file* file)
{
    if (file->path[0] == '\0') {
        return 0;  // too long to have been kept: nothing to tell by
    }
    struct stat status {};
    if (stat(file->path.data(), &status) != 0) {
        return errno == ENOENT ? CONTROL_FILE_DELETED : errno;
    }
    if (status.st_dev != file->device || status.st_ino != file->inode) {
        return CONTROL_FILE_REPLACED;
    }
    // A file of the exact name made meanwhile is the one the area now names.
    struct stat exact {};
    if (file->asked_path[0] != '\0' && lstat(file->asked_path.data(), &exact) == 0) {
        return CONTROL_FILE_REPLACED;
    }
    return 0;
}

std::int64_t file_size_limit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > static_cast<rlim_t>(INT64_MAX)) {
        return INT64_MAX;
    }
    return static_cast<std::int64_t>(limit.rlim_cur);
}

}  // namespace

void control_file_settle(control_file* file)
{
    settle(file);
}

int control_file_open(control_file* file, const char* path)
{
    *file = control_file{};
    file->descriptor = -1;
    file->unkept_from = -1;

    int descriptor = -1;
    std::string opened_path;
    int error = open_either_spelling(path, &descriptor, &opened_path);
    // Opened for reading, but a file that may not be written is no file to
    // convert; asked without opening it for writing, which would copy it up
    // on overlayfs and break leases.
    if (error == 0 && faccessat(AT_FDCWD, opened_path.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        close(descriptor);
    }
    struct stat status {};
    if (error != 0) {
        file->error = error;
        return error;
    }
    if (fstat(descriptor, &status) != 0) {
        file->error = errno;
        close(descriptor);
        return file->error;
    }
    file->descriptor = descriptor;
    file->known_size = status.st_size;
    file->device = status.st_dev;
    file->inode = status.st_ino;
    if (opened_path.size() < file->path.size()) {
        opened_path.copy(file->path.data(), opened_path.size());
        if (opened_path != path) {
            opened_path.assign(path);
            opened_path.copy(file->asked_path.data(),
                             std::min(opened_path.size(), file->asked_path.size() - 1));
        }
    }
    file->size_limit = file_size_limit();
    file->way = page_cache_keeps_stores(descriptor) ? WAY_MAPPED : WAY_POSITIONED;
    if (file->way == WAY_MAPPED) {
        mapping_guard_install();
    }
    return 0;
}

int control_file_open_waiting(control_file* file, const char* path, int (*stopped)())
{
    control_file asking{};
    asking.stopped = stopped;
    const int error = wait_for_other_program(
        &asking, [&] { return control_file_open(file, path); }, EWOULDBLOCK);
    if (error == EINTR) {
        file->error = EINTR;
    }
    file->stopped = stopped;
    return error;
}

long control_file_read(control_file* file, ctl_record* record)
{
    file->read_length = 0;
    if (file->position + RECORD_SIZE > file->known_size) {
        refresh_size(file);  // a record may have been appended since
    }
    long got = RECORD_SIZE;
    // A piece shorter than a record is read with a positioned call, which
    // finds it whole if it was completed meanwhile.
    if (file->position + RECORD_SIZE > file->known_size || file->way != WAY_MAPPED ||
        !window_read(file)) {
        got = positioned_read(file);
        if (got < 0) {
            control_file_settle(file);
            return -1;
        }
    }
    // A copy of a known size compiles to a few vector moves.
    if (got == RECORD_SIZE) {
        std::memcpy(record, file->as_read.data(), CTL_RECORD_SIZE);
    } else {
        std::memcpy(record, file->as_read.data(), static_cast<std::size_t>(got));
    }
    file->read_start = file->position;
    file->read_length = static_cast<std::size_t>(got);
    file->position += got;
    return got;
}

long control_file_write(control_file* file, const ctl_record* record)
{
    if (!write_goes_back_to_record_read(file)) {
        return -1;
    }
    const auto* after = reinterpret_cast<const unsigned char*>(record);
    const changed_bytes changes = find_changed_bytes(file->as_read.data(), after);
    if (any_changed(changes)) {
        // The limit holds for positioned writes; the same file gets the same
        // result when stored through the mapping.
        if (file->read_start + RECORD_SIZE > file->size_limit) {
            file->error = EFBIG;
            control_file_settle(file);
            return -1;
        }
        if (file->way == WAY_POSITIONED && file->unkept_from >= 0 &&
            file->read_start - file->unkept_from >= SYNC_SPAN && !sync_stores(file)) {
            return -1;
        }
        // Through the window where its pages were made ready; else, or after
        // a fault there, with positioned writes.
        if (!window_store(file, after, changes) && !positioned_store(file, after, changes)) {
            control_file_settle(file);
            return -1;
        }
    }
    file->read_length = 0;
    file->position += RECORD_SIZE;
    return RECORD_SIZE;
}

int control_file_close(control_file* file)
{
    if (file->descriptor < 0) {
        return 0;
    }
    window_release(file);
    // Installed at the open for a file to be mapped, whatever became of it.
    if (file->way != WAY_POSITIONED) {
        mapping_guard_remove();
    }
    int result = sync_stores(file) ? 0 : file->error;
    if (result == 0) {
        result = still_named(file);
    }
    if (close(file->descriptor) != 0 && result == 0) {
        result = errno;
    }
    file->descriptor = -1;
    file->error = result;
    return result;
}
