#include "front/control_file.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "front/case_blind_name.h"
#include "front/changed_bytes.h"
#include "front/control_file_steps.h"
#include "front/control_file_window.h"
#include "front/file_system_kind.h"
#include "front/mapping_fault_guard.h"

namespace {

constexpr auto RECORD_SIZE = static_cast<std::int64_t>(CTL_RECORD_SIZE);
// On file systems that report failed stores late, a sync every two
// megabytes of records keeps what a failure can take back small, for one
// round trip per 16,384 records.
constexpr std::int64_t SYNC_SPAN = std::int64_t{2} * 1024 * 1024;
// Between two tries of an open that waits for a lease.
constexpr long LEASE_RETRY_MILLISECONDS = 10;

// ---- Positioned calls ------------------------------------------------------

long positioned_read(control_file* file)
{
    ssize_t got = -1;
    do {
        got = pread(file->descriptor, file->as_read.data(), CTL_RECORD_SIZE, file->position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        file->error = errno;
        return -1;
    }
    file->known_size = std::max(file->known_size, file->position + got);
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

bool write_fully(int descriptor, const unsigned char* bytes, std::size_t length,
                 std::int64_t offset)
{
    while (length > 0) {
        const ssize_t written = pwrite(descriptor, bytes, length, offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

// Stores each run of changed bytes with one positioned write, never past the
// end of the file as it is just before the write.
bool positioned_store(control_file* file, const unsigned char* after, const changed_bytes& changes)
{
    refresh_size(file);
    if (!file->local && file->unkept_from < 0) {
        file->unkept_from = file->read_start;
    }
    const bool stored = for_each_changed_run(changes, [&](std::size_t first, std::size_t length) {
        const std::int64_t offset = file->read_start + static_cast<std::int64_t>(first);
        const auto in_file = static_cast<std::size_t>(std::clamp<std::int64_t>(
            file->known_size - offset, 0, static_cast<std::int64_t>(length)));
        return in_file == 0 || write_fully(file->descriptor, after + first, in_file, offset);
    });
    if (!stored) {
        file->error = errno;
        // Whether the stores before this one are kept: a sync that succeeds
        // says so, and the failure is then this record's alone.
        const int store_error = file->error;
        (void)sync_stores(file);
        file->error = store_error;
    }
    return stored;
}

// ---- Opening ---------------------------------------------------------------

int open_either_spelling(const char* path, int* descriptor, std::string* opened_path)
{
    *opened_path = path;
    int error = open_regular_file(path, descriptor);
    if (error == ENOENT) {
        const std::string other_case = case_blind_match(path);
        if (!other_case.empty()) {
            *opened_path = other_case;
            error = open_regular_file(other_case.c_str(), descriptor);
        }
    }
    return error;
}

// Whether the path opened still names the file converted.
bool still_named(const control_file* file)
{
    if (file->path[0] == '\0') {
        return true;  // too long to have been kept: nothing to tell by
    }
    struct stat status {};
    return stat(file->path.data(), &status) == 0 && status.st_dev == file->device &&
           status.st_ino == file->inode;
}

// A signal ends the pause early; the caller then asks whether to stop.
void sleep_milliseconds(long milliseconds)
{
    const timespec pause{0, milliseconds * 1000000};
    (void)nanosleep(&pause, nullptr);
}

}  // namespace

int control_file_open(control_file* file, const char* path)
{
    *file = control_file{};
    file->descriptor = -1;
    file->unkept_from = -1;

    int descriptor = -1;
    std::string opened_path;
    const int error = open_either_spelling(path, &descriptor, &opened_path);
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
    }
    file->local = page_cache_keeps_stores(descriptor);
    file->mapping_failed = !file->local;
    if (file->local) {
        mapping_guard_install();
    }
    return 0;
}

int control_file_open_waiting(control_file* file, const char* path, int (*stopped)())
{
    const long limit = lease_break_milliseconds() + 1000;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        const int error = control_file_open(file, path);
        if (error != EWOULDBLOCK) {
            return error;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long waited =
            (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waited > limit) {
            return error;
        }
        if (stopped != nullptr && stopped() != 0) {
            file->error = EINTR;
            return EINTR;
        }
        sleep_milliseconds(LEASE_RETRY_MILLISECONDS);
    }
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
    if (file->position + RECORD_SIZE > file->known_size || !window_read(file)) {
        got = positioned_read(file);
        if (got < 0) {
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
        if (file->unkept_from >= 0 && file->read_start - file->unkept_from >= SYNC_SPAN &&
            !sync_stores(file)) {
            return -1;
        }
        if (!window_store(file, after, changes) && !positioned_store(file, after, changes)) {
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
    if (file->local) {
        mapping_guard_remove();
    }
    int result = sync_stores(file) ? 0 : file->error;
    if (result == 0 && !still_named(file)) {
        result = CONTROL_FILE_REPLACED;
    }
    if (close(file->descriptor) != 0 && result == 0) {
        result = errno;
    }
    file->descriptor = -1;
    file->error = result;
    return result;
}
