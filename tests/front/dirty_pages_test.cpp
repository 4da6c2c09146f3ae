// Only pages that hold a changed byte reach the disk: a converter that made
// pages ready for stores wholesale wrote megabytes for a one-byte change,
// and unshared them from every snapshot and reflinked copy.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "area_fixture.h"
#include "front/control_file.h"
#include "front/control_record.h"
#include "front/process_end.h"
#include "front/record_conversion.h"
#include "loop_file_system.h"
#include "process_capture.h"
#include "screen_fixture.h"
#include <textwin/console_control.h>

namespace {

constexpr long RECORDS = 100000;
constexpr long RECORDS_PER_PAGE = 4096 / 128;
// A page of data and the journal's blocks for the file's times and size.
constexpr long SECTORS_OF_THE_FILE_SYSTEM = 64;

void no_progress(void*, std::int16_t) {}

struct change_case {
    const char* name;
    long every;  // one record of this many changes
};

}  // namespace

TEST(dirty_pages, a_run_writes_to_the_disk_only_the_pages_that_take_a_change)
{
    // One record in the whole file, and one in every other page: in the
    // second, a window of pages that nearly all change must still leave the
    // others alone.
    const change_case cases[] = {{"one record", RECORDS},
                                 {"every other page", 2 * RECORDS_PER_PAGE}};
    for (const change_case& entry : cases) {
        const area_directory area;
        const loop_file_system image(area.path(), "ext4", 64);
        if (!image.unavailable.empty()) {
            GTEST_SKIP() << "not checked: only pages that hold a changed byte are written; "
                         << image.unavailable;
        }
        const std::string control_path = image.path() + "/MESSAGE.CTL";
        file_bytes bytes = record_run(RECORDS, 0, PRIVACY_PUBLIC);
        long changed_pages = 0;
        for (long number = entry.every / 2; number < RECORDS; number += entry.every) {
            bytes[static_cast<std::size_t>(number * 128 + 118)] = PRIVACY_PRIVATE;
            ++changed_pages;
        }
        write_file(control_path, bytes);
        image.sync();
        const long long before = image.sectors_written();

        control_file file{};
        ASSERT_EQ(control_file_open(&file, control_path.c_str()), 0);
        const conversion_report report = close_after_run(
            system_file_layer, &file,
            convert_records(system_file_layer, &file, PRIVACY_PUBLIC, no_progress, nullptr));
        ASSERT_EQ(report.outcome, CONVERSION_DONE) << entry.name;

        image.sync();
        const long long written = image.sectors_written() - before;
        EXPECT_LE(written, changed_pages * 8 + SECTORS_OF_THE_FILE_SYSTEM)
            << entry.name << ": " << changed_pages << " pages changed";
        EXPECT_TRUE(read_file(control_path) == record_run(RECORDS, 0, PRIVACY_PUBLIC))
            << entry.name;
    }
}

namespace {

// Bytes of pages this process has dirtied so far (its write_bytes, counted
// as a page is dirtied), or -1 where the kernel does not tell.
long long bytes_dirtied()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = -1;
    while (io >> name >> value) {
        if (name == "write_bytes:") {
            return value;
        }
    }
    return -1;
}

struct quiet_case {
    const char* name;
    long records;
};

}  // namespace

// Without the superuser, on the file system of the temporary directory: a
// run that stores nothing dirties no page (the process's own count of bytes
// dirtied, which counts whole page-cache folios, says so) and leaves the
// file's times as they were. Record 0 (never changed) is private in every
// case, as a header may be.
TEST(dirty_pages, a_run_that_stores_nothing_dirties_nothing_and_leaves_the_times_alone)
{
    const quiet_case cases[] = {
        {"32 records", 32},
        {"record 0 alone", 1},
        {"many records", 3 * RECORDS_PER_PAGE * 512},
    };
    for (const quiet_case& entry : cases) {
        const area_directory area;
        file_bytes bytes = record_run(static_cast<int>(entry.records), 0, PRIVACY_PUBLIC);
        bytes[118] = PRIVACY_PRIVATE;
        write_file(area.control_path(), bytes);
        const int descriptor = open(area.control_path().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(fsync(descriptor), 0);
        const timespec an_hour_ago[2] = {{std::time(nullptr) - 3600, 0},
                                         {std::time(nullptr) - 3600, 0}};
        ASSERT_EQ(futimens(descriptor, an_hour_ago), 0);
        close(descriptor);
        struct stat before {};
        ASSERT_EQ(stat(area.control_path().c_str(), &before), 0);
        const long long dirtied_before = bytes_dirtied();

        control_file file{};
        ASSERT_EQ(control_file_open(&file, area.control_path().c_str()), 0);
        const conversion_report report = close_after_run(
            system_file_layer, &file,
            convert_records(system_file_layer, &file, PRIVACY_PUBLIC, no_progress, nullptr));
        ASSERT_EQ(report.outcome, CONVERSION_DONE) << entry.name;

        if (dirtied_before >= 0) {
            EXPECT_EQ(bytes_dirtied() - dirtied_before, 0) << entry.name;
        }
        struct stat after {};
        ASSERT_EQ(stat(area.control_path().c_str(), &after), 0);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << entry.name;
        EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec) << entry.name;
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec) << entry.name;
        EXPECT_TRUE(read_file(area.control_path()) == bytes) << entry.name;
    }
}

// A stop that comes as soon as the run has reached a window whose every page
// takes a store: no more than a few pages were made ready for stores, so a
// reflinked copy on xfs stays shared but for them.
TEST(dirty_pages, a_stop_right_after_a_window_is_reached_leaves_a_reflinked_copy_shared)
{
    const area_directory area;
    const loop_file_system image(area.path(), "xfs", 320);
    if (!image.unavailable.empty()) {
        GTEST_SKIP() << "not checked: a stop leaves few pages made ready for nothing; "
                     << image.unavailable;
    }
    const std::string original = image.path() + "/ORIGINAL.CTL";
    const std::string control_path = image.path() + "/MESSAGE.CTL";
    const file_bytes bytes = record_run(RECORDS, 0, PRIVACY_PRIVATE);
    write_file(original, bytes);
    {
        const int source = open(original.c_str(), O_RDONLY | O_CLOEXEC);
        const int copy = open(control_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_EQ(ioctl(copy, FICLONE, source), 0) << std::strerror(errno);
        close(copy);
        close(source);
    }
    image.sync();
    ASSERT_EQ(unshared_bytes(control_path), 0) << "the copy should share all its data";

    const process_ending ending = run_to_end([&] {
        console_defer_stop_signals();
        reset_console();
        (void)std::raise(SIGTERM);
        control_file file{};
        if (control_file_open(&file, control_path.c_str()) != 0) {
            return;
        }
        const conversion_report report = close_after_run(
            system_file_layer, &file,
            convert_records(system_file_layer, &file, PRIVACY_PUBLIC, no_progress, nullptr));
        if (report.outcome != CONVERSION_STOPPED) {
            end_process(1);
        }
    });
    EXPECT_TRUE(ending.returned) << "the run was not stopped: " << ending.error_output;
    image.sync();
    constexpr long long few_pages = 4LL * 4096;
    EXPECT_LE(unshared_bytes(control_path), few_pages);
    EXPECT_TRUE(read_file(control_path) == bytes);
}
