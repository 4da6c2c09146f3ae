// A local disk that fails during or right after a run (xfs shut down with
// xfs_io, as a disk that dies does it): what the run said must be what the
// disk holds once mounted again. Status 0 means every record is on the
// medium; a failure names the first record not known to be there.
#include <gtest/gtest.h>

#include <string>

#include "front/control_record.h"
#include "storage_support.h"
#include "system_tool.h"

namespace {

constexpr long AREA_RECORDS = 1000000;
constexpr long CONVERTED_BEFORE_FAILURE = 100001;
constexpr const char* NOT_CHECKED =
    "not checked: status 0 and the record named on a failure mean what is on the medium; ";

// An xfs image with an area of private records, on its disk.
struct failing_disk {
    explicit failing_disk(const area_directory& within) : disk(within.path(), "xfs", 320)
    {
        if (!disk.unavailable.empty()) {
            unavailable = disk.unavailable;
        } else if (system_tool("xfs_io").empty()) {
            unavailable = "xfs_io is not installed";
        }
    }
    std::string directory() const { return disk.path() + "/area"; }
    std::string control_path() const { return directory() + "/MESSAGE.CTL"; }
    // The disk stops taking anything, its log not flushed: what was not
    // synced is lost.
    bool shut_down() const
    {
        return run_tool({system_tool("xfs_io"), "-x", "-c", "shutdown", disk.path()});
    }

    loop_file_system disk;
    std::string unavailable;
};

}  // namespace

TEST(failing_disk, status_0_means_every_record_is_on_the_disk)
{
    const area_directory area;
    failing_disk xfs(area);
    if (!xfs.unavailable.empty()) {
        GTEST_SKIP() << NOT_CHECKED << xfs.unavailable;
    }
    ASSERT_TRUE(make_area(xfs.directory(), 100000, {"--privacy", "private"}));
    xfs.disk.sync();
    const file_bytes before = read_file(xfs.control_path());

    const program_run run = run_program({msgveil_program(), "/PUBLIC", xfs.directory()});
    ASSERT_EQ(run.status, 0) << run.error_output;
    ASSERT_TRUE(xfs.shut_down());
    ASSERT_TRUE(xfs.disk.remount());
    EXPECT_EQ(first_record_with_privacy(read_file(xfs.control_path()), PRIVACY_PRIVATE), -1)
        << "records of a run that ended with status 0 were lost with the disk";
    EXPECT_TRUE(read_file(xfs.control_path()) == converted(before, PRIVACY_PUBLIC));
}

TEST(failing_disk, a_disk_that_fails_mid_run_keeps_every_record_before_the_one_named)
{
    const area_directory area;
    failing_disk xfs(area);
    if (!xfs.unavailable.empty()) {
        GTEST_SKIP() << NOT_CHECKED << xfs.unavailable;
    }
    ASSERT_TRUE(make_area(xfs.directory(), AREA_RECORDS, {"--privacy", "private"}));
    xfs.disk.sync();

    background_program run = start_program({msgveil_program(), "/PUBLIC", xfs.directory()});
    bool held = false;
    {
        mapped_control_file file(xfs.control_path());
        ASSERT_TRUE(file.mapped());
        held = eventually(
                   [&file] {
                       return file.at(CONVERTED_BEFORE_FAILURE, PRIVACY_OFFSET) == PRIVACY_PUBLIC;
                   },
                   60, std::chrono::milliseconds(1)) &&
               hold_program(run.pid);
    }
    const bool shut_down = held && xfs.shut_down();
    const program_run ended = finish_program(&run);
    ASSERT_TRUE(held) << "the run could not be held mid-way: " << ended.error_output;
    ASSERT_TRUE(shut_down);
    EXPECT_EQ(ended.status, 2) << ended.error_output;
    const long named = reported_record(ended.error_output);
    ASSERT_GT(named, 0) << ended.error_output;

    ASSERT_TRUE(xfs.disk.remount());
    const long first_unconverted =
        first_record_with_privacy(read_file(xfs.control_path()), PRIVACY_PRIVATE);
    EXPECT_TRUE(first_unconverted == -1 || first_unconverted >= named)
        << ended.error_output << "but record " << first_unconverted
        << " is not converted on the disk";
}
