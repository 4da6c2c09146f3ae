// What a run that changes one record of many costs the disk: on ext4 the
// sectors written to its loop device, on xfs and btrfs the data a reflinked
// copy of the control file stops sharing with its original. Only the pages
// that hold a changed byte may be written.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "front/control_record.h"
#include "storage_support.h"

namespace {

constexpr long AREA_RECORDS = 100000;
constexpr long PRIVATE_RECORD = 54321;  // the one record a /PUBLIC run changes

// An area of public records but one, in `directory` of the mounted file
// system, its caches written out.
void make_one_change_area(const loop_file_system& disk, const std::string& directory)
{
    ASSERT_TRUE(make_area(directory, AREA_RECORDS, {"--privacy", "public"}));
    store_bytes(directory + "/MESSAGE.CTL",
                PRIVATE_RECORD * static_cast<std::int64_t>(CTL_RECORD_SIZE) + PRIVACY_OFFSET,
                {PRIVACY_PRIVATE});
    disk.sync();
}

void expect_one_record_converted(const std::string& control_path, const file_bytes& before)
{
    const file_bytes after = read_file(control_path);
    EXPECT_EQ(record_byte(after, PRIVATE_RECORD, PRIVACY_OFFSET), PRIVACY_PUBLIC);
    EXPECT_TRUE(after == converted(before, PRIVACY_PUBLIC));
}

}  // namespace

TEST(disk_writes, a_run_that_changes_one_record_writes_a_few_sectors_to_an_ext4_disk)
{
    const area_directory area;
    const loop_file_system disk(area.path(), "ext4", 64);
    if (!disk.unavailable.empty()) {
        GTEST_SKIP() << "not checked: only pages that hold a changed byte are written; "
                     << disk.unavailable;
    }
    const std::string directory = disk.path() + "/area";
    make_one_change_area(disk, directory);
    const file_bytes before = read_file(directory + "/MESSAGE.CTL");
    const long long sectors_before = disk.sectors_written();

    const program_run run = run_program({msgveil_program(), "/PUBLIC", directory});
    EXPECT_EQ(run.status, 0) << run.error_output;
    disk.sync();
    // A page of data, and the journal's few blocks for the file's times.
    constexpr long long few_pages_in_sectors = 64;
    EXPECT_LE(disk.sectors_written() - sectors_before, few_pages_in_sectors);
    expect_one_record_converted(directory + "/MESSAGE.CTL", before);
}

TEST(disk_writes, a_run_that_changes_one_record_of_a_reflinked_copy_unshares_a_few_kilobytes)
{
    std::string unavailable;
    for (const char* type : {"xfs", "btrfs"}) {
        SCOPED_TRACE(type);
        const area_directory area;
        // mkfs.xfs makes nothing under 300 MiB; the image is sparse.
        const loop_file_system disk(area.path(), type, 320);
        if (!disk.unavailable.empty()) {
            unavailable +=
                std::string(unavailable.empty() ? "" : "; ") + type + ": " + disk.unavailable;
            continue;
        }
        const std::string original = disk.path() + "/original";
        make_one_change_area(disk, original);
        const std::string directory = disk.path() + "/area";
        ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
        const std::string control_path = directory + "/MESSAGE.CTL";
        {
            const int source = open((original + "/MESSAGE.CTL").c_str(), O_RDONLY | O_CLOEXEC);
            const int copy = open(control_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_EQ(ioctl(copy, FICLONE, source), 0) << std::strerror(errno);
            close(copy);
            close(source);
        }
        disk.sync();
        ASSERT_EQ(unshared_bytes(control_path), 0) << "the copy should share all its data";
        const file_bytes before = read_file(control_path);

        const program_run run = run_program({msgveil_program(), "/PUBLIC", directory});
        EXPECT_EQ(run.status, 0) << run.error_output;
        disk.sync();
        constexpr long long few_kilobytes = 16LL * 1024;
        EXPECT_LE(unshared_bytes(control_path), few_kilobytes);
        expect_one_record_converted(control_path, before);
    }
    if (!unavailable.empty()) {
        GTEST_SKIP() << "not checked: only pages that hold a changed byte are written; "
                     << unavailable;
    }
}
