#include "front/control_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "front/case_blind_name.h"
#include "front/mapping_fault_guard.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Two megabytes: the kernel can then map large page-cache folios whole,
// which makes a window cost a handful of faults instead of hundreds, while
// the memory it holds stays small and fixed whatever the file's size.
constexpr std::int64_t WINDOW_SIZE = 2 * 1024 * 1024;
// How far ahead of a store the window is made ready for stores in one call:
// far enough to save the page faults, near enough not to dirty much that is
// never changed.
constexpr std::int64_t STORE_AHEAD = 256 * 1024;
constexpr auto RECORD_SIZE = static_cast<std::int64_t>(CTL_RECORD_SIZE);

// ---- Test seam ------------------------------------------------------------

struct injected_fault {
    bool armed;
    long call;
    int error;
};

struct fault_seam {
    std::array<injected_fault, 5> faults;
    long reads;
    long moves_back;
    long writes;
};

fault_seam seam{};

bool fault_due(control_file_fault fault, long call, control_file* file)
{
    const injected_fault& injected = seam.faults[fault];
    if (!injected.armed || injected.call != call) {
        return false;
    }
    file->error = injected.error;
    return true;
}

// ---- Size, window, plain path ---------------------------------------------

long page_size()
{
    static const long size = sysconf(_SC_PAGESIZE);
    return size;
}

void refresh_size(control_file* file)
{
    struct stat status {};
    if (fstat(file->descriptor, &status) == 0) {
        file->known_size = status.st_size;
    }
}

void drop_window(control_file* file)
{
    if (file->window != nullptr) {
        munmap(file->window, static_cast<std::size_t>(WINDOW_SIZE));
        file->window = nullptr;
    }
}

// The mapping faulted: the file shrank or cannot give or take a page. The
// plain path, from here on, sees the true size and gets the true error.
void give_up_mapping(control_file* file)
{
    drop_window(file);
    file->plain = true;
    file->chunk_length = 0;
    refresh_size(file);
}

// The mapped bytes of [offset, offset + length), or null for the plain path.
unsigned char* mapped_bytes(control_file* file, std::int64_t offset, std::size_t length)
{
    if (file->plain) {
        return nullptr;
    }
    const std::int64_t start = offset - offset % WINDOW_SIZE;
    if (offset + static_cast<std::int64_t>(length) > start + WINDOW_SIZE) {
        return nullptr;  // across two windows: only a misplaced piece does that
    }
    if (file->window == nullptr || file->window_start != start) {
        drop_window(file);
        // The window may reach past the end of the file: the pages there come
        // into use as the file grows, and are never touched before.
        void* window = mmap(nullptr, static_cast<std::size_t>(WINDOW_SIZE), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_POPULATE, file->descriptor, start);
        if (window == MAP_FAILED) {
            file->plain = true;
            return nullptr;
        }
        file->window = static_cast<unsigned char*>(window);
        file->window_start = start;
        file->writable_end = start;
    }
    return file->window + (offset - start);
}

// A shared page takes a write fault at its first store; asking for a run of
// pages at once costs one system call instead of many faults.
void prepare_stores(control_file* file, std::int64_t offset)
{
    if (offset < file->writable_end) {
        return;
    }
    const std::int64_t page = page_size();
    const std::int64_t first_page = offset - offset % page;
    const std::int64_t size_in_pages = (file->known_size + page - 1) / page * page;
    const std::int64_t end =
        std::min({first_page + STORE_AHEAD, file->window_start + WINDOW_SIZE, size_in_pages});
    if (end > first_page) {
        // A failure only means that the stores fault page by page.
        madvise(file->window + (first_page - file->window_start),
                static_cast<std::size_t>(end - first_page), MADV_POPULATE_WRITE);
    }
    file->writable_end = std::max(end, offset + 1);
}

long plain_read(control_file* file, unsigned char* destination, std::size_t length)
{
    const std::int64_t offset = file->position;
    const bool in_chunk = offset >= file->chunk_start &&
                          offset + static_cast<std::int64_t>(length) <=
                              file->chunk_start + static_cast<std::int64_t>(file->chunk_length);
    if (!in_chunk) {
        const ssize_t got = pread(file->descriptor, file->chunk.data(), file->chunk.size(), offset);
        if (got < 0) {
            file->error = errno;
            file->chunk_length = 0;
            return -1;
        }
        file->chunk_start = offset;
        file->chunk_length = static_cast<std::size_t>(got);
    }
    const auto available = static_cast<std::size_t>(
        file->chunk_start + static_cast<std::int64_t>(file->chunk_length) - offset);
    const std::size_t count = std::min(length, available);
    std::memcpy(destination, file->chunk.data() + (offset - file->chunk_start), count);
    return static_cast<long>(count);
}

// Stores each run of changed bytes with one positioned write, never past the
// end of the file as it now is.
bool plain_store_changes(control_file* file, const unsigned char* after)
{
    refresh_size(file);
    std::size_t at = 0;
    while (at < CTL_RECORD_SIZE) {
        if (after[at] == file->as_read[at]) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < CTL_RECORD_SIZE && after[end] != file->as_read[end]) {
            ++end;
        }
        const std::int64_t offset = file->read_start + static_cast<std::int64_t>(at);
        const auto length = static_cast<std::size_t>(
            std::clamp<std::int64_t>(file->known_size - offset, 0,
                                     static_cast<std::int64_t>(end - at)));
        if (length > 0 && pwrite(file->descriptor, after + at, length, offset) !=
                              static_cast<ssize_t>(length)) {
            file->error = errno != 0 ? errno : EIO;
            return false;
        }
        at = end;
    }
    return true;
}

// Keeps the read-ahead true to what this file itself has written.
void note_in_chunk(control_file* file, const unsigned char* after)
{
    for (std::size_t at = 0; at < CTL_RECORD_SIZE; ++at) {
        const std::int64_t offset = file->read_start + static_cast<std::int64_t>(at);
        if (offset >= file->chunk_start &&
            offset < file->chunk_start + static_cast<std::int64_t>(file->chunk_length)) {
            file->chunk[static_cast<std::size_t>(offset - file->chunk_start)] = after[at];
        }
    }
}

int open_regular_file(const char* path, int* descriptor)
{
    struct stat status {};
    if (stat(path, &status) != 0) {
        return errno;
    }
    // Looked at before the open as well as after it, so that no FIFO or
    // device is opened at all: either could hang the run or never end.
    if (!S_ISREG(status.st_mode)) {
        return S_ISDIR(status.st_mode) ? EISDIR : CONTROL_FILE_NOT_REGULAR;
    }
    const int opened = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        return errno;
    }
    if (fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(opened);
        return CONTROL_FILE_NOT_REGULAR;
    }
    *descriptor = opened;
    return 0;
}

}  // namespace

int control_file_open(control_file* file, const char* path)
{
    *file = control_file{};
    file->descriptor = -1;
    seam.reads = 0;
    seam.moves_back = 0;
    seam.writes = 0;

    int descriptor = -1;
    int error = open_regular_file(path, &descriptor);
    if (error == ENOENT) {
        const std::string other_case = case_blind_match(path);
        if (!other_case.empty()) {
            error = open_regular_file(other_case.c_str(), &descriptor);
        }
    }
    if (error != 0) {
        file->error = error;
        return error;
    }
    file->descriptor = descriptor;
    refresh_size(file);
    mapping_guard_install();
    return 0;
}

long control_file_read(control_file* file, ctl_record* record)
{
    auto* destination = reinterpret_cast<unsigned char*>(record);
    ++seam.reads;
    if (fault_due(FAULT_READ_FAILS, seam.reads, file)) {
        return -1;
    }
    if (fault_due(FAULT_READ_SHORT, seam.reads, file)) {
        // Half a record arrives, as from a failing disk.
        file->position += RECORD_SIZE / 2;
        file->read_length = 0;
        return RECORD_SIZE / 2;
    }
    if (file->position + RECORD_SIZE > file->known_size) {
        refresh_size(file);  // a record may have been appended since
    }
    const auto length = static_cast<std::size_t>(
        std::clamp<std::int64_t>(file->known_size - file->position, 0, RECORD_SIZE));

    long got = -1;
    if (length == 0) {
        got = 0;
    } else if (unsigned char* mapped = mapped_bytes(file, file->position, length)) {
        if (guarded_copy_from_mapping(destination, mapped, length)) {
            got = static_cast<long>(length);
        } else {
            give_up_mapping(file);
        }
    }
    if (got < 0) {
        got = plain_read(file, destination, length);
        if (got < 0) {
            return -1;
        }
    }
    const auto count = static_cast<std::size_t>(got);
    std::memcpy(file->as_read.data(), destination, count);
    file->read_start = file->position;
    file->read_length = count;
    file->position += got;
    return got;
}

int control_file_at_end(control_file* file)
{
    if (file->position < file->known_size) {
        return 0;
    }
    refresh_size(file);
    return file->position >= file->known_size ? 1 : 0;
}

int control_file_move_back(control_file* file)
{
    ++seam.moves_back;
    if (fault_due(FAULT_MOVE_BACK_FAILS, seam.moves_back, file)) {
        return -1;
    }
    if (file->position < RECORD_SIZE) {
        file->error = EINVAL;
        return -1;
    }
    file->position -= RECORD_SIZE;
    return 0;
}

long control_file_write(control_file* file, const ctl_record* record)
{
    const auto* after = reinterpret_cast<const unsigned char*>(record);
    ++seam.writes;
    if (fault_due(FAULT_WRITE_FAILS, seam.writes, file)) {
        return -1;
    }
    if (fault_due(FAULT_WRITE_SHORT, seam.writes, file)) {
        return RECORD_SIZE / 2;  // and nothing of it stored: the record stays whole
    }
    if (file->read_length != CTL_RECORD_SIZE || file->position != file->read_start) {
        file->error = EINVAL;  // only the record just read may be written back
        return -1;
    }
    if (std::memcmp(after, file->as_read.data(), CTL_RECORD_SIZE) != 0) {
        bool stored = false;
        if (unsigned char* mapped = mapped_bytes(file, file->position, CTL_RECORD_SIZE)) {
            prepare_stores(file, file->position);
            stored = guarded_store_changes(mapped, file->as_read.data(), after, CTL_RECORD_SIZE);
            if (!stored) {
                give_up_mapping(file);
            }
        }
        if (!stored) {
            if (!plain_store_changes(file, after)) {
                return -1;
            }
            note_in_chunk(file, after);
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
    drop_window(file);
    mapping_guard_remove();
    // Every store went to the page cache or through a write that returned:
    // there is nothing left to flush.
    const int result = close(file->descriptor) == 0 ? 0 : errno;
    file->descriptor = -1;
    return result;
}

const char* control_file_error_text(int error)
{
    if (error == CONTROL_FILE_NOT_REGULAR) {
        return "Not a regular file";
    }
    return std::strerror(error);
}

void control_file_inject_fault(control_file_fault fault, long call, int error)
{
    seam.faults[fault] = {true, call, error};
}

void control_file_clear_faults()
{
    seam.faults = {};
}
