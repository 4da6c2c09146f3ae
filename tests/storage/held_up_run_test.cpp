// A run held up mid-way (SIGSTOP, as a terminal that takes no output holds
// it) while another program changes the records ahead of it: after the hold
// every record is judged on what the file then holds.
#include <signal.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

    background_program run = start_to_hold({msgveil_program(), "/PUBLIC", area.path()});
    const bool under_way = eventually(
        [&file] { return file.at(CONVERTED_BEFORE_HOLD, PRIVACY_OFFSET) == PRIVACY_PUBLIC; }, 60,
        std::chrono::milliseconds(1));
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

namespace {

// Public records with one private record every 4 MiB, 6,143 records into
// its stretch. Where nothing is stored for long, how far a run has come does
// not show in the file; so every other private record marks the way, and
// from the time between two markers the test holds the run at a chosen point
// of the stretch before the private record that follows a marker. Another
// program then passes the record after it over and makes the records from
// there on private: the run has read none of them.
constexpr long STRETCH_RECORDS = 32768;
constexpr long PRIVATE_IN_STRETCH = 6143;
constexpr long MARKER_EVERY = 2 * STRETCH_RECORDS;
constexpr long MADE_PRIVATE_AHEAD = 2048;
// Where, in the time from a marker to the next, the holds fall: shortly
// before the record passed over, where a read-ahead of up to a megabyte has
// taken in that record and those after it.
constexpr std::array<double, 3> HOLD_POINTS = {0.42, 0.45, 0.48};

}  // namespace

TEST(held_up_run, records_changed_ahead_of_a_run_held_where_nothing_was_stored_are_judged_anew)
{
    const area_directory area;
    ASSERT_TRUE(make_area(area.path(), AREA_RECORDS, {"--privacy", "public"}));
    mapped_control_file file(area.control_path());
    ASSERT_TRUE(file.mapped());
    for (long record = PRIVATE_IN_STRETCH; record < file.records(); record += STRETCH_RECORDS) {
        file.at(record, PRIVACY_OFFSET) = PRIVACY_PRIVATE;
    }
    const auto converted_at = [&file](long record) {
        return file.at(record, PRIVACY_OFFSET) == PRIVACY_PUBLIC;
    };

    std::vector<long> passed_over;
    background_program run = start_to_hold({msgveil_program(), "/PUBLIC", area.path()});
    using clock = std::chrono::steady_clock;
    clock::time_point last_marker_time;
    clock::duration between_markers{};
    for (long marker = PRIVATE_IN_STRETCH;
         marker + STRETCH_RECORDS + MADE_PRIVATE_AHEAD < file.records(); marker += MARKER_EVERY) {
        if (!eventually([&] { return converted_at(marker); }, 60, std::chrono::milliseconds(1))) {
            break;
        }
        const clock::time_point now = clock::now();
        if (marker > PRIVATE_IN_STRETCH) {
            between_markers = now - last_marker_time;
        }
        last_marker_time = now;
        if (marker < PRIVATE_IN_STRETCH + 2 * MARKER_EVERY) {
            continue;  // the time between markers is not known yet
        }
        const double point = HOLD_POINTS.at(passed_over.size() % HOLD_POINTS.size());
        std::this_thread::sleep_until(
            now + std::chrono::duration_cast<clock::duration>(between_markers * point));
        const long ahead = marker + STRETCH_RECORDS;
        if (!hold_program(run.pid)) {
            break;  // the run has ended
        }
        // While `ahead` is not converted, the run may have read it (a stop
        // between a record's read and its write is a place to store), but
        // none after it: the record after is the one passed over.
        if (!converted_at(ahead)) {
            file.at(ahead + 1, 0) = STATUS_PASSED_OVER;
            passed_over.push_back(ahead + 1);
            for (long record = ahead + 1; record <= ahead + MADE_PRIVATE_AHEAD; ++record) {
                file.at(record, PRIVACY_OFFSET) = PRIVACY_PRIVATE;
            }
        }
        kill(run.pid, SIGCONT);
    }
    const program_run ended = finish_program(&run);
    EXPECT_EQ(ended.status, 0) << ended.error_output;
    ASSERT_FALSE(passed_over.empty()) << "the run ended before it could be held";
    for (const long record : passed_over) {
        EXPECT_EQ(file.at(record, PRIVACY_OFFSET), PRIVACY_PRIVATE)
            << "record " << record << ", passed over during a hold, was written";
    }
    long left_private = 0;
    for (long record = 1; record < file.records(); ++record) {
        if (file.at(record, 0) != STATUS_PASSED_OVER && !converted_at(record)) {
            ++left_private;
        }
    }
    EXPECT_EQ(left_private, 0) << "records left private after " << passed_over.size() << " holds";
}
