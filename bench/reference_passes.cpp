/*
 * Provides the yardsticks for the converter: plain reading or rewriting of a file, stores through
 * a shared mapping, the file layer on its own, and the cost of a single store each way. The passes
 * return 0 for success and 1 for failure, while the two cost functions return microseconds, or 0
 * when the file can't be opened. mapped_pass and first_store_microseconds share map_file and
 * unmap_file, which have to be paired even when mapping fails.
 */
#include "bench/reference_passes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "front/control_file.h"
#include "front/control_record.h"
#include "front/record_conversion.h"

#ifndef MADV_POPULATE_WRITE
// Headers that lack the name still build with its Linux value. A kernel that doesn't know the
// advice refuses the call, and the stores then fault their pages in one by one.
#define MADV_POPULATE_WRITE 23
#endif

namespace {

constexpr std::size_t chunk_size = std::size_t{1024} * 1024;
constexpr std::size_t privacy_offset = 118;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A file's cached pages mapped shared, for reading and storing.
struct mapped_file {
    int descriptor = -1;
    unsigned char* bytes = nullptr;
    std::size_t length = 0;
};

// A false return can leave the descriptor open, so the caller still has to pass the struct to
// unmap_file. An empty file counts as a failure because mmap refuses a length of 0.
bool map_file(const char* path, mapped_file& file)
{
    file.descriptor = open(path, O_RDWR);
    struct stat status {};
    if (file.descriptor < 0 || fstat(file.descriptor, &status) != 0 || status.st_size == 0) {
        return false;
    }
    file.length = static_cast<std::size_t>(status.st_size);
    void* bytes =
        mmap(nullptr, file.length, PROT_READ | PROT_WRITE, MAP_SHARED, file.descriptor, 0);
    if (bytes == MAP_FAILED) {
        return false;
    }
    file.bytes = static_cast<unsigned char*>(bytes);
    return true;
}

// The defaults in mapped_file mark what was never obtained, so this also works after a mapping
// that failed half-way.
void unmap_file(mapped_file& file)
{
    if (file.bytes != nullptr) {
        munmap(file.bytes, file.length);
    }
    if (file.descriptor >= 0) {
        close(file.descriptor);
    }
}

// mapped_pass uses this test twice: to find the first store of a window and again before each
// store, since later records may be passed over or already hold the value.
bool takes_store(const unsigned char* record, unsigned char privacy)
{
    return record[0] != STATUS_PASSED_OVER && record[privacy_offset] != privacy;
}

void no_progress(void*, std::int16_t) {}

}  // namespace

int bulk_pass(const char* path, bool write_back, bool sync)
{
    // Static storage keeps the 1 MiB buffer off the stack; two calls at once in one process would
    // share it.
    static std::array<unsigned char, chunk_size> chunk;
    const int descriptor = open(path, O_RDWR);
    if (descriptor < 0) {
        return 1;
    }
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(descriptor, chunk.data(), chunk.size(), offset);
        if (got <= 0) {
            break;
        }
        // A short write counts as a failure. The last chunk may be smaller than 1 MiB, so got sets
        // both the length written and the step forward.
        if (write_back &&
            pwrite(descriptor, chunk.data(), static_cast<std::size_t>(got), offset) != got) {
            close(descriptor);
            return 1;
        }
        offset += got;
    }
    if (sync && fdatasync(descriptor) != 0) {
        close(descriptor);
        return 1;
    }
    return close(descriptor) == 0 ? 0 : 1;
}

int mapped_pass(const char* path, unsigned char privacy)
{
    mapped_file file;
    if (!map_file(path, file)) {
        unmap_file(file);
        return 1;
    }
    const std::size_t records = file.length / CTL_RECORD_SIZE;
    const std::size_t per_window = chunk_size / CTL_RECORD_SIZE;
    for (std::size_t first = 1; first < records; first += per_window) {
        const std::size_t end = std::min(records, first + per_window);
        // The value end stands for no store found; such a window is skipped without the madvise
        // call, so its pages are only read.
        std::size_t store_at = end;
        for (std::size_t record = first; record < end; ++record) {
            if (takes_store(file.bytes + record * CTL_RECORD_SIZE, privacy)) {
                store_at = record;
                break;
            }
        }
        if (store_at == end) {
            continue;
        }
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // madvise needs a page-aligned start, so the offset is rounded down: with 4096-byte pages,
        // a record at offset 5000 gives 4096.
        const std::size_t from = store_at * CTL_RECORD_SIZE / page * page;
        (void)madvise(file.bytes + from, end * CTL_RECORD_SIZE - from, MADV_POPULATE_WRITE);
        for (std::size_t record = store_at; record < end; ++record) {
            unsigned char* bytes = file.bytes + record * CTL_RECORD_SIZE;
            if (takes_store(bytes, privacy)) {
                bytes[privacy_offset] = privacy;
            }
        }
    }
    // As the file layer's close: what was stored is on the medium.
    const int synced = fdatasync(file.descriptor);
    // This closes the descriptor, so the sync has to come first.
    unmap_file(file);
    return synced == 0 ? 0 : 1;
}

int file_layer_pass(const char* path, unsigned char privacy)
{
    control_file file{};
    if (control_file_open(&file, path) != 0) {
        return 1;
    }
    const conversion_report report =
        convert_records(system_file_layer, &file, privacy, no_progress, nullptr);
    // The file is closed whatever the outcome, and success needs both a finished conversion and a
    // close that returned 0.
    const int closed = control_file_close(&file);
    return report.outcome == CONVERSION_DONE && closed == 0 ? 0 : 1;
}

double positioned_write_microseconds(const char* path)
{
    const int descriptor = open(path, O_RDWR);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        return 0;
    }
    const int writes = static_cast<int>(
        std::min<off_t>(20000, status.st_size / static_cast<off_t>(CTL_RECORD_SIZE)));
    unsigned char byte = 0;
    const auto start = clock_type::now();
    for (int i = 0; i < writes; ++i) {
        const auto offset = static_cast<off_t>(i) * static_cast<off_t>(CTL_RECORD_SIZE);
        // The byte the file holds is written back: the file stays as it is.
        if (pread(descriptor, &byte, 1, offset + 1) != 1 ||
            pwrite(descriptor, &byte, 1, offset + 1) != 1) {
            close(descriptor);
            return 0;
        }
    }
    const double seconds = seconds_since(start);
    close(descriptor);
    // The read that keeps the byte is timed apart and taken off.
    const int reader = open(path, O_RDONLY);
    const auto read_start = clock_type::now();
    for (int i = 0; i < writes; ++i) {
        const auto offset = static_cast<off_t>(i) * static_cast<off_t>(CTL_RECORD_SIZE);
        if (pread(reader, &byte, 1, offset + 1) != 1) {
            break;
        }
    }
    const double read_seconds = seconds_since(read_start);
    close(reader);
    // For example, 0.020 s with the writes less 0.010 s of reads over 20,000 records is 0.5 us.
    return writes == 0 ? 0 : (seconds - read_seconds) / writes * 1e6;
}

double first_store_microseconds(const char* path)
{
    mapped_file file;
    if (!map_file(path, file)) {
        unmap_file(file);
        return 0;
    }
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = file.length / page;
    // Read every page first, so that only the store's own fault is timed.
    unsigned sum = 0;
    for (std::size_t at = 0; at < pages; ++at) {
        sum += file.bytes[at * page + 1];
    }
    const auto start = clock_type::now();
    for (std::size_t at = 0; at < pages; ++at) {
        // The byte it holds goes back: the file stays as it is.
        volatile unsigned char* byte = file.bytes + at * page + 1;
        // Through volatile both load and store are carried out; otherwise the compiler could drop
        // a store of the value already there.
        const unsigned char held = *byte;
        *byte = held;
    }
    const double seconds = seconds_since(start);
    unmap_file(file);
    // Using sum in the result keeps the reading loop from being removed.
    return sum == 0xFFFFFFFF ? 0 : seconds / static_cast<double>(pages) * 1e6;
}
