// Records appended while a run reads the end of the file, each in two
// writes of half a record, as some programs write them: a partial record
// at the end is the end of the run, or is read again once whole; it is
// never a failure.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>

#include "front/control_record.h"
#include "storage_support.h"

namespace {

constexpr int RUNS = 100;
constexpr long AREA_RECORDS = 2000;
// A bound, should a run be slower than the appender for once.
constexpr long APPENDED_RECORDS = 20000;
constexpr std::chrono::microseconds APPEND_INTERVAL(3);

// A child process that appends records, each in two halves, until it is
// ended: one every few microseconds, slower than a run takes them in, so
// that the run catches up with it and meets the end of the file while an
// append is under way.
pid_t start_appender(const std::string& control_path)
{
    const file_bytes appended = record(0, 7, PRIVACY_PRIVATE);
    const pid_t child = fork();
    if (child == 0) {
        const int descriptor = open(control_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const std::size_t half = CTL_RECORD_SIZE / 2;
        for (long count = 0; descriptor >= 0 && count < APPENDED_RECORDS; ++count) {
            const auto next = std::chrono::steady_clock::now() + APPEND_INTERVAL;
            while (std::chrono::steady_clock::now() < next) {
            }
            if (write(descriptor, appended.data(), half) != static_cast<ssize_t>(half) ||
                write(descriptor, appended.data() + half, half) != static_cast<ssize_t>(half)) {
                _exit(1);
            }
        }
        _exit(descriptor >= 0 ? 0 : 1);
    }
    return child;
}

}  // namespace

TEST(appended_records, a_record_appended_in_two_halves_during_a_run_never_fails_it)
{
    // Runs go side by side, each on an area of its own with its appender.
    constexpr int SIDE_BY_SIDE = 4;
    const std::array<area_directory, SIDE_BY_SIDE> areas;
    int failed_runs = 0;
    std::string failure;
    for (int round = 0; round < RUNS / SIDE_BY_SIDE; ++round) {
        std::array<pid_t, SIDE_BY_SIDE> appenders{};
        std::array<background_program, SIDE_BY_SIDE> runs;
        for (int lane = 0; lane < SIDE_BY_SIDE; ++lane) {
            const area_directory& area = areas.at(lane);
            write_file(area.control_path(), {});
            ASSERT_TRUE(make_area(area.path(), AREA_RECORDS));
            appenders.at(lane) = start_appender(area.control_path());
            runs.at(lane) = start_program({msgveil_program(), "/PUBLIC", area.path()});
        }
        for (int lane = 0; lane < SIDE_BY_SIDE; ++lane) {
            const bool ended = ends_within(runs.at(lane).pid, 30);
            EXPECT_TRUE(ended) << "a run did not end";
            const program_run run = finish_program(&runs.at(lane));
            if (signal_program(appenders.at(lane), SIGKILL)) {
                waitpid(appenders.at(lane), nullptr, 0);
            }
            if (run.status != 0) {
                ++failed_runs;
                failure = run.error_output;
            }
        }
    }
    EXPECT_EQ(failed_runs, 0) << "of " << RUNS << " runs; the last said: " << failure;
}
