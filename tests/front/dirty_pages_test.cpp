// Only pages that hold a changed byte reach the disk: a converter that made
// pages ready for stores wholesale wrote megabytes for a one-byte change,
// and unshared them from every snapshot and reflinked copy.
#include <gtest/gtest.h>

#include <string>

#include "area_fixture.h"
#include "front/control_file.h"
#include "front/control_record.h"
#include "front/record_conversion.h"
#include "loop_file_system.h"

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
            GTEST_SKIP() << image.unavailable;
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
        const conversion_report report =
            close_after_run(&file, convert_records(&file, PRIVACY_PUBLIC, no_progress, nullptr));
        ASSERT_EQ(report.outcome, CONVERSION_DONE) << entry.name;

        image.sync();
        const long long written = image.sectors_written() - before;
        EXPECT_LE(written, changed_pages * 8 + SECTORS_OF_THE_FILE_SYSTEM)
            << entry.name << ": " << changed_pages << " pages changed";
        EXPECT_TRUE(read_file(control_path) == record_run(RECORDS, 0, PRIVACY_PUBLIC))
            << entry.name;
    }
}
