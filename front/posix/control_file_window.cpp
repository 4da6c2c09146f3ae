#include "front/posix/control_file_window.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "front/posix/control_file_access.h"
#include "front/posix/mapping_fault_guard.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

constexpr std::int64_t WINDOW_SIZE = CONTROL_WINDOW_SIZE;
constexpr auto RECORD_SIZE = static_cast<std::int64_t>(CTL_RECORD_SIZE);
static_assert(WINDOW_SIZE % RECORD_SIZE == 0, "no record straddles two windows");

std::int64_t page_size()
{
    static const std::int64_t size = sysconf(_SC_PAGESIZE);
    return size;
}

std::int64_t window_start_of(std::int64_t offset)
{
    return offset - offset % WINDOW_SIZE;
}

void give_up_mapping(control_file* file)
{
    window_drop(file);
    file->mapping_failed = true;
    refresh_size(file);
}

// Whether every page of the window up to the end of its records holds a
// record that the forecast says will change. A page-cache folio can span
// many pages, and a store through the mapping dirties the whole folio: only
// a window that takes stores on every page may take them this way. Record
// 0 is never changed, so it is never asked about.
bool every_page_takes_a_store(const control_file* file, std::int64_t records_end)
{
    if (file->forecast == nullptr || records_end <= file->window_start) {
        return false;
    }
    const std::int64_t page = page_size();
    for (std::int64_t page_start = file->window_start; page_start < records_end;
         page_start += page) {
        const std::int64_t page_end = std::min(page_start + page, records_end);
        bool takes_a_store = false;
        for (std::int64_t record = std::max(page_start, RECORD_SIZE);
             record < page_end && !takes_a_store; record += RECORD_SIZE) {
            const auto* bytes = file->window + (record - file->window_start);
            takes_a_store =
                file->forecast(*reinterpret_cast<const ctl_record*>(bytes), file->forecast_context);
        }
        if (!takes_a_store) {
            return false;
        }
    }
    return true;
}

// The reserved stretch for the two views, taken once and kept till the
// close, so that the guard watches one range.
bool reserve_views(control_file* file)
{
    if (file->views != nullptr) {
        return true;
    }
    void* views = mmap(nullptr, static_cast<std::size_t>(2 * WINDOW_SIZE), PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (views == MAP_FAILED) {
        return false;
    }
    file->views = static_cast<unsigned char*>(views);
    mapping_guard_watch(file->views, static_cast<std::size_t>(2 * WINDOW_SIZE));
    return true;
}

unsigned char* map_view(control_file* file, unsigned char* at, int protection)
{
    void* view = mmap(at, static_cast<std::size_t>(WINDOW_SIZE), protection, MAP_SHARED | MAP_FIXED,
                      file->descriptor, file->window_start);
    return view == MAP_FAILED ? nullptr : static_cast<unsigned char*>(view);
}

// Maps the window over the offset for reading, its pages coming in as they
// are first read (each read fault maps a run of cached pages around it, which
// costs less than filling the whole window's page tables ahead; neither
// dirties anything); where every page will take a store, opens the file for
// writing (the first time), locks the window's span and maps the writable
// view beside it, whose pages window_read makes ready as the run reaches
// them. The window may reach past the end of the file: pages there come into
// use as the file grows.
bool map_window(control_file* file, std::int64_t offset)
{
    window_drop(file);
    file->window_start = window_start_of(offset);
    file->window_ready_begin = file->window_start;
    file->window_ready_end = file->window_start;
    file->window_ready_plan = file->window_start;
    if (!reserve_views(file) || map_view(file, file->views, PROT_READ) == nullptr) {
        file->mapping_failed = true;
        return false;
    }
    file->window = file->views;

    const std::int64_t start = file->window_start;
    const std::int64_t window_end = start + WINDOW_SIZE;
    const std::int64_t in_file = std::clamp<std::int64_t>(file->known_size, start, window_end);
    const std::int64_t records_end = in_file - (in_file - start) % RECORD_SIZE;
    // A store that cannot be readied (the open for writing or the lock
    // failed) leaves the window for reading: the store then fails with it.
    if (file->store_error == 0 && every_page_takes_a_store(file, records_end)) {
        const bool was_writable = file->writable;
        const bool ready = ready_for_stores(file, start);
        // Opening for writing dropped the window, which mapped the
        // descriptor opened for reading; so it is mapped again, for reading
        // at least, even when the lock that came next failed.
        if (!was_writable && file->window == nullptr) {
            if (map_view(file, file->views, PROT_READ) == nullptr) {
                file->mapping_failed = true;
                return false;
            }
            file->window = file->views;
        }
        if (ready && map_view(file, file->views + WINDOW_SIZE, PROT_READ | PROT_WRITE) != nullptr) {
            file->window_ready_plan = records_end;
        }
    }
    if (mapping_guard_faulted()) {
        give_up_mapping(file);
        return false;
    }
    return true;
}

}  // namespace

void refresh_size(control_file* file)
{
    struct stat status {};
    if (fstat(file->descriptor, &status) == 0) {
        file->known_size = status.st_size;
    }
}

void window_drop(control_file* file)
{
    if (file->window == nullptr) {
        return;
    }
    const std::int64_t stored_from = file->window_ready_begin;
    const std::int64_t stored_to = file->window_ready_end;
    // Left behind for good: the run has moved on past the window's end.
    const bool passed = file->position >= file->window_start + WINDOW_SIZE;
    file->window = nullptr;
    file->window_ready_plan = file->window_start;
    file->window_ready_end = file->window_start;
    release_lock(file);
    // Both views go at once, and whatever pages of zeros the guard put in;
    // the stretch stays reserved.
    if (mmap(file->views, static_cast<std::size_t>(2 * WINDOW_SIZE), PROT_NONE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) == MAP_FAILED) {
        file->mapping_failed = true;
    }
    mapping_guard_watch(file->views, static_cast<std::size_t>(2 * WINDOW_SIZE));
    // The disk starts writing the stores of a window the run has left for
    // good while the run goes on, so that the sync at the close has less
    // left to wait for. Nothing waits here and no error is taken: the sync
    // still checks everything. A window mapped again (the file grew, say)
    // keeps its pages as they are, as its stores may go on.
    if (passed && stored_to > stored_from) {
        (void)sync_file_range(file->descriptor, stored_from, stored_to - stored_from,
                              SYNC_FILE_RANGE_WRITE);
    }
}

void window_release(control_file* file)
{
    file->window = nullptr;
    if (file->views != nullptr) {
        mapping_guard_watch(nullptr, 0);
        munmap(file->views, static_cast<std::size_t>(2 * WINDOW_SIZE));
        file->views = nullptr;
    }
}

void window_make_ready(control_file* file)
{
    const std::int64_t page = page_size();
    const std::int64_t from = file->position - file->position % page;
    if (file->window_ready_end < from) {
        // Pages passed over were never needed for stores.
        file->window_ready_begin = from;
        file->window_ready_end = from;
    }
    const std::int64_t span = std::max(page, file->window_ready_end - file->window_ready_begin);
    const std::int64_t plan_end = (file->window_ready_plan + page - 1) / page * page;
    const std::int64_t record_end = (file->position + RECORD_SIZE + page - 1) / page * page;
    const std::int64_t to = std::min(plan_end, std::max(record_end, file->window_ready_end + span));
    // Without the call (an older kernel) each page faults at its first
    // store instead; any other failure leaves the rest of the window's
    // stores to positioned writes, which get the file system's error code.
    if (madvise(file->views + WINDOW_SIZE + (file->window_ready_end - file->window_start),
                static_cast<std::size_t>(to - file->window_ready_end), MADV_POPULATE_WRITE) == 0 ||
        errno == EINVAL) {
        file->window_ready_end = std::min(to, file->window_ready_plan);
    } else {
        file->window_ready_plan = file->window_ready_end;
    }
}

bool window_move_to(control_file* file)
{
    return !file->mapping_failed && map_window(file, file->position);
}

void window_give_up(control_file* file)
{
    give_up_mapping(file);
}
