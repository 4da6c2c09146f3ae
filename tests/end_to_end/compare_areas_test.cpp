// compare_areas, the tool that says what a run changed: its count of every
// kind of record, and status 1 for any change a run may not make.
#include <gtest/gtest.h>

#include <string>

#include "area_fixture.h"
#include "front/control_record.h"
#include "program_run.h"

// Runs the tool on one fixed before file and six after files, and matches both the status and the
// whole output, so a change counted under the wrong heading fails as surely as one missed.
TEST(compare_areas, counts_each_kind_of_record_and_fails_on_any_other_change)
{
    // Record 0, two private ones to make public, one already public, one
    // passed over.
    const file_bytes before = records({record(0, 1, PRIVACY_PRIVATE), record(0, 2, PRIVACY_PRIVATE),
                                       record(0, 3, PRIVACY_PRIVATE), record(0, 4, PRIVACY_PUBLIC),
                                       record(STATUS_PASSED_OVER, 5, PRIVACY_PRIVATE)});
    // Only records 1 and 2 change here: record 0 and the already public record 3 are the 2 left as
    // they were, and 2 + 0 + 1 + 2 makes the 5 records.
    const file_bytes made_public = converted(before, PRIVACY_PUBLIC);
    const std::string counts =
        "5 records: 2 made public, 0 made private, 1 passed over, 2 left as they were\n";

    file_bytes stray = made_public;
    // Offset 2 * 128 + 117 = 373 lies in record 2, which still counts as made public; flipping a
    // bit guarantees a difference whatever the byte held.
    stray[2 * 128 + 117] ^= 1;  // the byte beside a privacy byte
    file_bytes passed_over_changed = made_public;
    passed_over_changed[4 * 128 + 118] = PRIVACY_PUBLIC;
    // Record 0 is then counted as made public, 3 in place of 2, and its byte is reported as
    // unexpected as well.
    file_bytes record_0_changed = made_public;
    record_0_changed[118] = PRIVACY_PUBLIC;
    // One byte past 5 * 128 = 640 adds no sixth record, so only the length is reported.
    file_bytes longer = made_public;
    longer.push_back(0);

    struct compare_case {
        const char* name;
        file_bytes after;
        int status;
        std::string output;
    };
    const compare_case cases[] = {
        {"a clean run", made_public, 0, counts},
        {"nothing changed", before, 0,
         "5 records: 0 made public, 0 made private, 1 passed over, 4 left as they were\n"},
        {"a stray byte", stray, 1, counts + "unexpected: 1 other bytes changed\n"},
        {"a passed-over record changed", passed_over_changed, 1,
         counts + "unexpected: 1 other bytes changed\n"},
        {"record 0 changed", record_0_changed, 1,
         "5 records: 3 made public, 0 made private, 1 passed over, 1 left as it was\n"
         "unexpected: 1 other bytes changed\n"},
        {"a longer file", longer, 1,
         counts + "unexpected: 0 other bytes changed, and the length changed\n"},
    };
    const area_directory area;
    const std::string before_path = area.path() + "/before.ctl";
    write_file(before_path, before);
    for (const compare_case& entry : cases) {
        write_file(area.control_path(), entry.after);
        const program_run run =
            run_program({COMPARE_AREAS_PROGRAM, before_path, area.control_path()});
        EXPECT_EQ(run.status, entry.status) << entry.name;
        EXPECT_EQ(run.output, entry.output) << entry.name;
    }
}
