// A run held up mid-way (SIGSTOP, as a terminal that takes no output holds
// it) while another program changes the records ahead of it: after the hold
// every record is judged on what the file then holds.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "front/control_record.h"
#include "storage_support.h"

namespace {

// Long enough that the run is well under way, and far from its end, when
// the test holds it.
constexpr long AREA_RECORDS = 1000000;
constexpr long CONVERTED_BEFORE_HOLD = 100001;
// Ahead of the held run, within what any read-ahead may have taken in.
constexpr long PASSED_OVER_AHEAD = 101;

}  // namespace

TEST(held_up_run, records_changed_ahead_of_a_held_run_are_judged_as_they_then_are)
{
    const area_directory area;
    // Even records public, odd ones private: the run stores all along, so
    // how far it has come shows in the file.
    ASSERT_TRUE(make_area(area.path(), AREA_RECORDS, {"--privacy", "mixed"}));
    mapped_control_file file(area.control_path());
    ASSERT_TRUE(file.mapped());

    background_program run = start_program({msgveil_program(), "/PUBLIC", area.path()});
    const bool under_way = wait_until(
        [&file] { return file.at(CONVERTED_BEFORE_HOLD, PRIVACY_OFFSET) == PRIVACY_PUBLIC; },
        std::chrono::seconds(60));
    const bool held = under_way && hold_program(run.pid);
    if (!held) {
        const program_run ended = finish_program(&run);
        FAIL() << "the run could not be held mid-way: " << ended.status << ' '
               << ended.error_output;
    }
    // Where the run was held: records before it are converted, and it has
    // read nothing beyond it.
    long held_at = CONVERTED_BEFORE_HOLD;
    while (held_at < file.records() && file.at(held_at, PRIVACY_OFFSET) == PRIVACY_PUBLIC) {
        held_at += 2;
    }
    ASSERT_LT(held_at + PASSED_OVER_AHEAD, file.records()) << "the run ended before the hold";
    // Another program makes every record ahead private, and passes one over.
    for (long record = held_at + 1; record < file.records(); ++record) {
        file.at(record, PRIVACY_OFFSET) = PRIVACY_PRIVATE;
    }
    const long passed_over = held_at + PASSED_OVER_AHEAD;
    file.at(passed_over, 0) = STATUS_PASSED_OVER;
    const file_bytes passed_over_record = one_record(read_file(area.control_path()), passed_over);

    const program_run ended = finish_program(&run);
    EXPECT_EQ(ended.status, 0) << ended.error_output;
    const file_bytes after = read_file(area.control_path());
    long private_records = 0;
    long first_private = -1;
    for (long record = 1; record < file.records(); ++record) {
        if (record != passed_over && record_byte(after, record, PRIVACY_OFFSET) != PRIVACY_PUBLIC) {
            first_private = private_records++ == 0 ? record : first_private;
        }
    }
    EXPECT_EQ(private_records, 0) << "held at record " << held_at << ", the first left private is "
                                  << first_private;
    EXPECT_TRUE(one_record(after, passed_over) == passed_over_record)
        << "the record passed over ahead of the held run was written";
}
