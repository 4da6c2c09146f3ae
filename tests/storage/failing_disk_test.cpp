// A local disk that fails during or right after a run (as a disk that dies
// does it): what the run said must be what the disk holds once mounted
// again. Status 0 means every record is on the
// medium; a failure names the first record not known to be there.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "front/control_record.h"
#include "storage_support.h"
#include "system_tool.h"

namespace {

constexpr long AREA_RECORDS = 1000000;
constexpr long CONVERTED_BEFORE_FAILURE = 100001;
constexpr const char* NOT_CHECKED =
    "not checked: status 0 and the record named on a failure mean what is on the medium; ";

// The ways a disk is made to fail: xfs shut down with xfs_io, its log not
// flushed; ext4 mounted with errors=remount-ro after an error it is told
// of. Either way what was not synced is lost.
struct failure_way {
    const char* name;
    const char* type;
    const char* options;
};
constexpr failure_way failure_ways[] = {
    {"xfs shut down", "xfs", ""},
    {"ext4 after an error, errors=remount-ro", "ext4", "errors=remount-ro"},
};

// An image of the type with an area of private records, on its disk.
struct failing_disk {
    failing_disk(const area_directory& within, const failure_way& way)
        : way(way), disk(within.path(), way.type, 320, way.options)
    {
        if (!disk.unavailable.empty()) {
            unavailable = disk.unavailable;
        } else if (std::string(way.type) == "xfs" && system_tool("xfs_io").empty()) {
            unavailable = "xfs_io is not installed";
        }
    }
    std::string directory() const { return disk.path() + "/area"; }
    std::string control_path() const { return directory() + "/MESSAGE.CTL"; }
    bool fail() const
    {
        if (std::string(way.type) == "xfs") {
            return run_tool({system_tool("xfs_io"), "-x", "-c", "shutdown", disk.path()});
        }
        std::ofstream trigger("/sys/fs/ext4/" + disk.device_name() + "/trigger_fs_error");
        trigger << "1" << std::flush;
        return static_cast<bool>(trigger);
    }

    const failure_way& way;
    loop_file_system disk;
    std::string unavailable;
};

// The check on a disk of each way in turn; the ways that cannot be made here
// come back as the reason to give for the skip.
std::string on_each_failing_disk(const std::function<void(failing_disk&)>& check)
{
    std::string skipped;
    for (const failure_way& way : failure_ways) {
        SCOPED_TRACE(way.name);
        const area_directory area;
        failing_disk failing(area, way);
        if (failing.unavailable.empty()) {
            check(failing);
        } else {
            skipped +=
                std::string(skipped.empty() ? "" : "; ") + way.name + ": " + failing.unavailable;
        }
    }
    return skipped;
}

}  // namespace

TEST(failing_disk, status_0_means_every_record_is_on_the_disk)
{
    const std::string skipped = on_each_failing_disk([](failing_disk& failing) {
        ASSERT_TRUE(make_area(failing.directory(), 100000, {"--privacy", "private"}));
        failing.disk.sync();
        const file_bytes before = read_file(failing.control_path());

        const program_run run = run_program({msgveil_program(), "/PUBLIC", failing.directory()});
        ASSERT_EQ(run.status, 0) << run.error_output;
        ASSERT_TRUE(failing.fail());
        ASSERT_TRUE(failing.disk.remount());
        EXPECT_EQ(first_record_with_privacy(read_file(failing.control_path()), PRIVACY_PRIVATE), -1)
            << "records of a run that ended with status 0 were lost with the disk";
        EXPECT_TRUE(read_file(failing.control_path()) == converted(before, PRIVACY_PUBLIC));
    });
    if (!skipped.empty()) {
        GTEST_SKIP() << NOT_CHECKED << skipped;
    }
}

TEST(failing_disk, a_disk_that_fails_mid_run_keeps_every_record_before_the_one_named)
{
    const std::string skipped = on_each_failing_disk([](failing_disk& failing) {
        ASSERT_TRUE(make_area(failing.directory(), AREA_RECORDS, {"--privacy", "private"}));
        failing.disk.sync();

        background_program run = start_to_hold({msgveil_program(), "/PUBLIC", failing.directory()});
        bool held = false;
        {
            mapped_control_file file(failing.control_path());
            ASSERT_TRUE(file.mapped());
            held =
                eventually(
                    [&file] {
                        return file.at(CONVERTED_BEFORE_FAILURE, PRIVACY_OFFSET) == PRIVACY_PUBLIC;
                    },
                    60, std::chrono::milliseconds(1)) &&
                hold_program(run.pid);
        }
        const bool failed = held && failing.fail();
        const program_run ended = finish_program(&run);
        ASSERT_TRUE(held) << "the run could not be held mid-way: " << ended.error_output;
        ASSERT_TRUE(failed);
        EXPECT_EQ(ended.status, 2) << ended.error_output;
        const long named = reported_record(ended.error_output);
        ASSERT_GT(named, 0) << ended.error_output;

        ASSERT_TRUE(failing.disk.remount());
        const long first_unconverted =
            first_record_with_privacy(read_file(failing.control_path()), PRIVACY_PRIVATE);
        EXPECT_TRUE(first_unconverted == -1 || first_unconverted >= named)
            << ended.error_output << "but record " << first_unconverted
            << " is not converted on the disk";
    });
    if (!skipped.empty()) {
        GTEST_SKIP() << NOT_CHECKED << skipped;
    }
}
