#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "area_fixture.h"
#include "front/control_file.h"
#include "front/process_end.h"
#include "front/record_conversion.h"
#include "process_capture.h"
#include <textwin/console_control.h>

namespace {

struct progress_record {
    std::vector<std::int16_t> numbers;
};

void note_progress(void* context, std::int16_t msg_number)
{
    static_cast<progress_record*>(context)->numbers.push_back(msg_number);
}

std::vector<std::int16_t> progress_of(const file_bytes& bytes)
{
    const area_directory area;
    write_file(area.control_path(), bytes);
    control_file file{};
    EXPECT_EQ(control_file_open(&file, area.control_path().c_str()), 0);
    progress_record progress;
    const conversion_report report =
        convert_records(system_file_layer, &file, PRIVACY_PUBLIC, note_progress, &progress);
    control_file_close(&file);
    EXPECT_EQ(report.outcome, CONVERSION_DONE);
    return progress.numbers;
}

// Another process rewrites a record while the run is near it.
void rewrite_next_records(void* context, std::int16_t msg_number)
{
    const auto* path = static_cast<const std::string*>(context);
    if (msg_number == 2) {
        const int descriptor = open(path->c_str(), O_WRONLY);
        const file_bytes changed{0x77, 0x77, 0x77};
        pwrite(descriptor, changed.data(), changed.size(), 3 * 128 + 20);  // converted next
        pwrite(descriptor, changed.data(), changed.size(), 4 * 128 + 20);  // passed over
        close(descriptor);
    }
}

// A signal between two records stops the run before the next one.
void stop_at_record_3(void*, std::int16_t msg_number)
{
    if (msg_number == 3) {
        (void)std::raise(SIGINT);
    }
}

}  // namespace

TEST(record_conversion, the_progress_shows_every_number_but_the_last_as_a_signed_16_bit_value)
{
    using numbers = std::vector<std::int16_t>;
    EXPECT_EQ(progress_of({}), numbers{});
    EXPECT_EQ(progress_of(record_run(1, 0, PRIVACY_PRIVATE, 10)), numbers{});
    EXPECT_EQ(progress_of(record_run(3, 0, PRIVACY_PRIVATE, 10)), (numbers{10, 11}));
    // Passed-over records are shown as well; a trailing piece is read like a
    // record, which shows the number before it, but is no record itself.
    EXPECT_EQ(progress_of(records(
                  {record(0, 0, 1), record(1, 40000, 1), record(2, 7, 1), file_bytes(10, 0)})),
              (numbers{0, -25536, 7}));
}

TEST(record_conversion, only_privacy_bytes_are_stored_so_changes_made_meanwhile_stay)
{
    const area_directory area;
    const file_bytes bytes = records({record(0, 0, 1), record(0, 1, 1), record(0, 2, 1),
                                      record(0, 3, 1), record(1, 4, 1), record(0, 5, 1)});
    write_file(area.control_path(), bytes);
    std::string path = area.control_path();
    control_file file{};
    ASSERT_EQ(control_file_open(&file, path.c_str()), 0);
    const conversion_report report =
        convert_records(system_file_layer, &file, PRIVACY_PUBLIC, rewrite_next_records, &path);
    control_file_close(&file);
    EXPECT_EQ(report.outcome, CONVERSION_DONE);
    file_bytes expected = converted(bytes, PRIVACY_PUBLIC);
    for (const std::size_t record_start : {3 * 128, 4 * 128}) {
        for (std::size_t at = 20; at < 23; ++at) {
            expected[record_start + at] = 0x77;
        }
    }
    EXPECT_TRUE(read_file(path) == expected);
}

TEST(record_conversion, a_stop_signal_ends_the_run_between_two_records)
{
    const area_directory area;
    const file_bytes bytes = record_run(8, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    // In a child, so that the signal noted stays with it.
    const process_ending ending = run_to_end([&] {
        console_defer_stop_signals();
        control_file file{};
        if (control_file_open(&file, area.control_path().c_str()) != 0) {
            return;
        }
        const conversion_report report =
            convert_records(system_file_layer, &file, PRIVACY_PUBLIC, stop_at_record_3, nullptr);
        control_file_close(&file);
        if (report.outcome == CONVERSION_STOPPED) {
            end_process(128 + report.stop_signal);
        }
    });
    EXPECT_EQ(ending.status, 128 + SIGINT);
    // Records 1 to 4 were finished: the signal came as record 4 was about to
    // be read, and a record in hand is always finished.
    file_bytes expected = bytes;
    for (std::size_t number = 1; number <= 4; ++number) {
        expected[number * 128 + 118] = PRIVACY_PUBLIC;
    }
    EXPECT_TRUE(read_file(area.control_path()) == expected);
}

// A stop that comes once every record is done, while the close syncs, was
// sent to a run still going: it is told as a stop after the last record.
TEST(record_conversion, a_stop_signal_during_the_close_is_a_stop_after_the_last_record)
{
    const area_directory area;
    write_file(area.control_path(), record_run(8, 0, PRIVACY_PRIVATE));
    const process_ending ending = run_to_end([&] {
        console_defer_stop_signals();
        control_file file{};
        if (control_file_open(&file, area.control_path().c_str()) != 0) {
            return;
        }
        const conversion_report done = convert_records(
            system_file_layer, &file, PRIVACY_PUBLIC, [](void*, std::int16_t) {}, nullptr);
        (void)std::raise(SIGTERM);
        const conversion_report report = close_after_run(system_file_layer, &file, done);
        if (done.outcome == CONVERSION_DONE && report.outcome == CONVERSION_STOPPED &&
            report.record == 7) {
            end_process(128 + report.stop_signal);
        }
    });
    EXPECT_EQ(ending.status, 128 + SIGTERM);
    EXPECT_TRUE(read_file(area.control_path()) ==
                converted(record_run(8, 0, PRIVACY_PRIVATE), PRIVACY_PUBLIC));
}
