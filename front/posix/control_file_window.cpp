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

// Whether every page of the window up to the end of its records holds a
// record that the forecast says will change. A page-cache folio can span
// many pages, and a store through the mapping dirties the whole folio: only
// a window that takes stores on every page may take them this way. Record
// 0 is never changed, so it is never asked about.
bool every_page_takes_a_store(const control_file_window& window, std::int64_t records_end)
{
    if (window.forecast == nullptr || records_end <= window.start) {
        return false;
    }
    const std::int64_t page = page_size();
    for (std::int64_t page_start = window.start; page_start < records_end; page_start += page) {
        const std::int64_t page_end = std::min(page_start + page, records_end);
        bool takes_a_store = false;
        for (std::int64_t record = std::max(page_start, RECORD_SIZE);
             record < page_end && !takes_a_store; record += RECORD_SIZE) {
            const auto* bytes = window.views + (record - window.start);
            takes_a_store = window.forecast(*reinterpret_cast<const ctl_record*>(bytes),
                                            window.forecast_context);
        }
        if (!takes_a_store) {
            return false;
        }
    }
    return true;
}

// The reserved stretch for the two views, taken once and kept till the
// close, so that the guard watches one range.
bool reserve_views(control_file_window& window)
{
    if (window.views != nullptr) {
        return true;
    }
    void* views = mmap(nullptr, static_cast<std::size_t>(2 * WINDOW_SIZE), PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (views == MAP_FAILED) {
        return false;
    }
    window.views = static_cast<unsigned char*>(views);
    mapping_guard_watch(window.views, static_cast<std::size_t>(2 * WINDOW_SIZE));
    return true;
}

// The view for reading, or the writable one beside it.
bool map_view(const control_file* file, bool writable)
{
    unsigned char* at = file->window.views + (writable ? WINDOW_SIZE : 0);
    const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
    return mmap(at, static_cast<std::size_t>(WINDOW_SIZE), protection, MAP_SHARED | MAP_FIXED,
                file->descriptor, file->window.start) != MAP_FAILED;
}

// Maps the window over the position for reading, its pages coming in as
// they are first read (each read fault maps a run of cached pages around it,
// which costs less than filling the whole window's page tables ahead;
// neither dirties anything); where every page will take a store, opens the
// file for writing (the first time), locks the window's span and maps the
// writable view beside it, whose pages window_read makes ready as the run
// reaches them. The window may reach past the end of the file: pages there
// come into use as the file grows.
bool map_window(control_file* file)
{
    window_drop(file);
    control_file_window& window = file->window;
    window.start = window_start_of(file->position);
    window.ready_begin = window.start;
    window.ready_end = window.start;
    window.ready_plan = window.start;
    if (file->way != WAY_MAPPED || !reserve_views(window) || !map_view(file, false)) {
        return false;
    }
    window.mapped = true;

    const std::int64_t window_end = window.start + WINDOW_SIZE;
    const std::int64_t in_file =
        std::clamp<std::int64_t>(file->known_size, window.start, window_end);
    const std::int64_t records_end = in_file - (in_file - window.start) % RECORD_SIZE;
    // A store that cannot be readied (the open for writing or the lock
    // failed) leaves the window for reading: the store then fails with it.
    if (file->store_error == 0 && every_page_takes_a_store(window, records_end)) {
        const bool ready = ready_for_stores(file, window.start);
        // Opening for writing dropped the window, which mapped the
        // descriptor opened for reading; so it is mapped again, for reading
        // at least, even when the lock that came next failed.
        if (!window.mapped) {
            if (file->way != WAY_MAPPED || !map_view(file, false)) {
                return false;
            }
            window.mapped = true;
        }
        if (ready && map_view(file, true)) {
            window.ready_plan = records_end;
        }
    }
    return !mapping_guard_faulted();
}

}  // namespace

void refresh_size(control_file* file)
{
    struct stat status {};
    if (fstat(file->descriptor, &status) == 0) {
        file->known_size = status.st_size;
    }
}

void control_file_forecast_stores(control_file* file, store_forecast forecast, const void* context)
{
    file->window.forecast = forecast;
    file->window.forecast_context = context;
}

bool window_map(control_file* file)
{
    if (map_window(file)) {
        return true;
    }
    window_fall_back(file);
    return false;
}

void window_fall_back(control_file* file)
{
    window_drop(file);
    file->way = WAY_POSITIONED_AFTER_MAPPING;
    refresh_size(file);
}

void window_drop(control_file* file)
{
    control_file_window& window = file->window;
    if (!window.mapped) {
        return;
    }
    const std::int64_t stored_from = window.ready_begin;
    const std::int64_t stored_to = window.ready_end;
    // Left behind for good: the run has moved on past the window's end.
    const bool passed = file->position >= window.start + WINDOW_SIZE;
    window.mapped = false;
    window.ready_plan = window.start;
    window.ready_end = window.start;
    release_lock(file);
    // Both views go at once, and whatever pages of zeros the guard put in;
    // the stretch stays reserved.
    const bool unmapped =
        mmap(window.views, static_cast<std::size_t>(2 * WINDOW_SIZE), PROT_NONE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) != MAP_FAILED;
    mapping_guard_watch(window.views, static_cast<std::size_t>(2 * WINDOW_SIZE));
    // The disk starts writing the stores of a window the run has left for
    // good while the run goes on, so that the sync at the close has less
    // left to wait for. Nothing waits here and no error is taken: the sync
    // still checks everything. A window mapped again (the file grew, say)
    // keeps its pages as they are, as its stores may go on.
    if (passed && stored_to > stored_from) {
        (void)sync_file_range(file->descriptor, stored_from, stored_to - stored_from,
                              SYNC_FILE_RANGE_WRITE);
    }
    if (!unmapped) {
        window_fall_back(file);
    }
}

void window_release(control_file* file)
{
    control_file_window& window = file->window;
    window.mapped = false;
    if (window.views != nullptr) {
        mapping_guard_watch(nullptr, 0);
        munmap(window.views, static_cast<std::size_t>(2 * WINDOW_SIZE));
        window.views = nullptr;
    }
}

void window_make_ready(control_file* file)
{
    control_file_window& window = file->window;
    const std::int64_t page = page_size();
    const std::int64_t from = file->position - file->position % page;
    if (window.ready_end < from) {
        // Pages passed over were never needed for stores.
        window.ready_begin = from;
        window.ready_end = from;
    }
    const std::int64_t span = std::max(page, window.ready_end - window.ready_begin);
    const std::int64_t plan_end = (window.ready_plan + page - 1) / page * page;
    const std::int64_t record_end = (file->position + RECORD_SIZE + page - 1) / page * page;
    const std::int64_t to = std::min(plan_end, std::max(record_end, window.ready_end + span));
    // Without the call (an older kernel) each page faults at its first
    // store instead; any other failure leaves the rest of the window's
    // stores to positioned writes, which get the file system's error code.
    if (madvise(window.views + WINDOW_SIZE + (window.ready_end - window.start),
                static_cast<std::size_t>(to - window.ready_end), MADV_POPULATE_WRITE) == 0 ||
        errno == EINVAL) {
        window.ready_end = std::min(to, window.ready_plan);
    } else {
        window.ready_plan = window.ready_end;
    }
}
