#include "front/control_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "front/byte_lanes.h"
#include "front/case_blind_name.h"
#include "front/mapping_fault_guard.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// A megabyte read at a time costs no more per byte than a bulk copy.
constexpr std::size_t CHUNK_SIZE = std::size_t{1024} * 1024;
// Two megabytes: the kernel can then map large page-cache folios whole,
// while the memory held stays small and fixed.
constexpr std::int64_t WINDOW_SIZE = std::int64_t{2} * 1024 * 1024;
// How far ahead the window is made ready for stores in one call: far enough
// to save the page faults, near enough to stay cheap where few records
// change.
constexpr std::int64_t STORE_AHEAD = std::int64_t{256} * 1024;
constexpr auto RECORD_SIZE = static_cast<std::int64_t>(CTL_RECORD_SIZE);

// ---- Test seam ------------------------------------------------------------

struct injected_fault {
    bool armed;
    long call;
    int error;
};

struct fault_seam {
    bool any_armed;  // one test on the way of every call when none is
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

// Counts the call; true when an injected fault is due on it.
bool seam_fault(long* calls, control_file_fault fault, control_file* file)
{
    ++*calls;
    return seam.any_armed && fault_due(fault, *calls, file);
}

bool seam_short(long calls, control_file_fault fault, control_file* file)
{
    return seam.any_armed && fault_due(fault, calls, file);
}

// ---- Reading --------------------------------------------------------------

void refresh_size(control_file* file)
{
    struct stat status {};
    if (fstat(file->descriptor, &status) == 0) {
        file->known_size = status.st_size;
    }
}

// Reads ahead from the position. A file shortened meanwhile simply reads
// shorter; one that grew reads on.
bool fill_chunk(control_file* file)
{
    ssize_t got = -1;
    do {
        got = pread(file->descriptor, file->chunk, CHUNK_SIZE, file->position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        file->error = errno;
        file->chunk_length = 0;
        return false;
    }
    file->chunk_start = file->position;
    file->chunk_length = static_cast<std::size_t>(got);
    file->known_size = std::max(file->known_size, file->position + got);
    return true;
}

std::int64_t chunk_end(const control_file* file)
{
    return file->chunk_start + static_cast<std::int64_t>(file->chunk_length);
}

// ---- The window ------------------------------------------------------------

long page_size()
{
    static const long size = sysconf(_SC_PAGESIZE);
    return size;
}

void drop_window(control_file* file)
{
    if (file->window != nullptr) {
        munmap(file->window, static_cast<std::size_t>(WINDOW_SIZE));
        file->window = nullptr;
    }
}

// The mapping faulted: the file shrank or cannot give or take a page.
// Positioned calls, from here on, see the true size and get the true error.
void give_up_mapping(control_file* file)
{
    drop_window(file);
    file->plain = true;
    file->chunk_length = 0;
    refresh_size(file);
}

std::int64_t window_start_of(std::int64_t offset)
{
    return offset - offset % WINDOW_SIZE;
}

bool window_covers(const control_file* file, std::int64_t offset)
{
    return file->window != nullptr && window_start_of(offset) == file->window_start;
}

// Maps the window over the offset. It may reach past the end of the file:
// the pages there come into use as the file grows.
bool map_window(control_file* file, std::int64_t offset)
{
    drop_window(file);
    if (file->plain) {
        return false;
    }
    const std::int64_t start = window_start_of(offset);
    void* window = mmap(nullptr, static_cast<std::size_t>(WINDOW_SIZE), PROT_READ | PROT_WRITE,
                        MAP_SHARED, file->descriptor, start);
    if (window == MAP_FAILED) {
        file->plain = true;
        return false;
    }
    file->window = static_cast<unsigned char*>(window);
    file->window_start = start;
    file->writable_end = start;
    file->window_took_stores = false;
    // The window is the true view from now on; what was read ahead may be
    // older than the stores made through it.
    file->chunk_length = 0;
    return true;
}

// A shared page takes a write fault at its first store, and a page mapped for
// reading first takes a second one. Making a run of pages ready for stores
// before anything touches them costs one system call, and lets the kernel map
// large page-cache folios whole.
void make_ready_for_stores(control_file* file, std::int64_t begin, std::int64_t end_needed)
{
    if (end_needed <= file->writable_end) {
        return;
    }
    const std::int64_t page = page_size();
    const std::int64_t first = std::max(file->writable_end, begin);
    const std::int64_t from = first - first % page;
    const std::int64_t size_in_pages = (file->known_size + page - 1) / page * page;
    const std::int64_t end =
        std::min({from + STORE_AHEAD, file->window_start + WINDOW_SIZE, size_in_pages});
    if (end > from) {
        // A failure only means that the pages fault one by one.
        madvise(file->window + (from - file->window_start), static_cast<std::size_t>(end - from),
                MADV_POPULATE_WRITE);
    }
    file->writable_end = std::max(end, end_needed);
}

// ---- Storing --------------------------------------------------------------

// Where a record written differs from the record as read.
struct record_changes {
    std::array<unsigned char, CTL_RECORD_SIZE> offsets;  // ascending
    std::size_t count;
};

// Sixteen bytes at a time first: most of a record never changes, and most
// records written change nothing at all.
void find_changes(const unsigned char* before, const unsigned char* after, record_changes* changes)
{
    changes->count = 0;
    if (!lanes_differ(before, after, CTL_RECORD_SIZE)) {
        return;
    }
    for (std::size_t lane = 0; lane < CTL_RECORD_SIZE; lane += BYTE_LANE_SIZE) {
        if (lane_is_zero(load_lane(before + lane) ^ load_lane(after + lane))) {
            continue;
        }
        for (std::size_t at = lane; at < lane + BYTE_LANE_SIZE; ++at) {
            if (before[at] != after[at]) {
                changes->offsets[changes->count++] = static_cast<unsigned char>(at);
            }
        }
    }
}

// Stores each run of changed bytes with one positioned write, never past the
// end of the file as it now is.
bool plain_store_changes(control_file* file, const unsigned char* after,
                         const record_changes& changes)
{
    refresh_size(file);
    std::size_t first = 0;
    while (first < changes.count) {
        std::size_t last = first;
        while (last + 1 < changes.count && changes.offsets[last + 1] == changes.offsets[last] + 1) {
            ++last;
        }
        const std::int64_t offset = file->read_start + changes.offsets[first];
        const auto length = static_cast<std::size_t>(std::clamp<std::int64_t>(
            file->known_size - offset, 0, static_cast<std::int64_t>(last - first + 1)));
        if (length > 0 && pwrite(file->descriptor, after + changes.offsets[first], length,
                                 offset) != static_cast<ssize_t>(length)) {
            file->error = errno != 0 ? errno : EIO;
            return false;
        }
        first = last + 1;
    }
    return true;
}

bool store_changes(control_file* file, const unsigned char* after, const record_changes& changes)
{
    const std::int64_t offset = file->read_start;
    const bool in_one_window = window_start_of(offset) == window_start_of(offset + RECORD_SIZE - 1);
    if (in_one_window && (window_covers(file, offset) || map_window(file, offset))) {
        make_ready_for_stores(file, offset, offset + RECORD_SIZE);
        file->window_took_stores = true;
        if (guarded_store_bytes(file->window + (offset - file->window_start), after,
                                changes.offsets.data(), changes.count)) {
            return true;
        }
        give_up_mapping(file);
    }
    return plain_store_changes(file, after, changes);
}

// ---- Opening --------------------------------------------------------------

open_observer observed_opens = nullptr;

int open_regular_file(const char* path, int* descriptor)
{
    if (observed_opens != nullptr) {
        observed_opens(path);
    }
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
    if (error == 0) {
        file->chunk = static_cast<unsigned char*>(std::malloc(CHUNK_SIZE));
        if (file->chunk == nullptr) {
            close(descriptor);
            error = ENOMEM;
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

namespace {

// Where records change, reads go through the window too: it is then ready
// for the stores that follow, and the bytes need no second copy. The next
// window is taken up when this one took stores.
bool read_through_window(control_file* file, std::int64_t offset)
{
    if (file->plain || window_start_of(offset) != window_start_of(offset + RECORD_SIZE - 1)) {
        return false;
    }
    if (window_covers(file, offset)) {
        return true;
    }
    const bool expect_stores = file->window != nullptr && file->window_took_stores;
    drop_window(file);
    return expect_stores && map_window(file, offset);
}

long read_from_window(control_file* file, unsigned char* destination)
{
    if (file->position + RECORD_SIZE > file->known_size) {
        refresh_size(file);  // a record may have been appended since
    }
    const auto length = static_cast<std::size_t>(
        std::clamp<std::int64_t>(file->known_size - file->position, 0, RECORD_SIZE));
    if (length == 0) {
        return 0;
    }
    make_ready_for_stores(file, file->position, file->position + static_cast<std::int64_t>(length));
    const unsigned char* mapped = file->window + (file->position - file->window_start);
    if (!guarded_copy_from_mapping(destination, mapped, length)) {
        give_up_mapping(file);
        return -1;
    }
    // Copies of a known size compile to a few vector moves, which later wide
    // loads of the same bytes can take straight from the store queue.
    if (length == CTL_RECORD_SIZE) {
        std::memcpy(file->window_copy.data(), destination, CTL_RECORD_SIZE);
    } else {
        std::memcpy(file->window_copy.data(), destination, length);
    }
    file->as_read = file->window_copy.data();
    return static_cast<long>(length);
}

long read_from_chunk(control_file* file, unsigned char* destination)
{
    if (file->position < file->chunk_start || file->position + RECORD_SIZE > chunk_end(file)) {
        if (!fill_chunk(file)) {
            return -1;
        }
    }
    const unsigned char* source = file->chunk + (file->position - file->chunk_start);
    std::size_t length = CTL_RECORD_SIZE;
    // A copy of a known size compiles to a few vector moves.
    if (file->position + RECORD_SIZE <= chunk_end(file)) {
        std::memcpy(destination, source, CTL_RECORD_SIZE);
    } else {
        length = static_cast<std::size_t>(chunk_end(file) - file->position);
        std::memcpy(destination, source, length);
    }
    file->as_read = source;
    return static_cast<long>(length);
}

}  // namespace

long control_file_read(control_file* file, ctl_record* record)
{
    auto* destination = reinterpret_cast<unsigned char*>(record);
    file->read_length = 0;
    if (seam_fault(&seam.reads, FAULT_READ_FAILS, file)) {
        return -1;
    }
    if (seam_short(seam.reads, FAULT_READ_SHORT, file)) {
        file->position += RECORD_SIZE / 2;  // half a record, as from a failing disk
        return RECORD_SIZE / 2;
    }
    long got = -1;
    if (read_through_window(file, file->position)) {
        got = read_from_window(file, destination);
    }
    if (got < 0) {
        got = read_from_chunk(file, destination);
        if (got < 0) {
            return -1;
        }
    }
    file->read_start = file->position;
    file->read_length = static_cast<std::size_t>(got);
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
    if (seam_fault(&seam.moves_back, FAULT_MOVE_BACK_FAILS, file)) {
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
    if (seam_fault(&seam.writes, FAULT_WRITE_FAILS, file)) {
        return -1;
    }
    if (seam_short(seam.writes, FAULT_WRITE_SHORT, file)) {
        return RECORD_SIZE / 2;  // and nothing of it stored: the record stays whole
    }
    if (file->read_length != CTL_RECORD_SIZE || file->position != file->read_start) {
        file->error = EINVAL;  // only the record just read may be written back
        return -1;
    }
    record_changes changes;
    find_changes(file->as_read, after, &changes);
    if (changes.count > 0) {
        if (!store_changes(file, after, changes)) {
            return -1;
        }
        // What was read ahead must say what the file now holds, in case the
        // record is read again.
        if (file->as_read != file->window_copy.data()) {
            std::memcpy(file->chunk + (file->read_start - file->chunk_start), after,
                        CTL_RECORD_SIZE);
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
    std::free(file->chunk);
    file->chunk = nullptr;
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
    seam.any_armed = true;
}

void control_file_clear_faults()
{
    seam.faults = {};
    seam.any_armed = false;
}

void control_file_observe_opens(open_observer observer)
{
    observed_opens = observer;
}
