// Records appended while a run reads the end of the file, each in two
// writes of half a record, as some programs write them: a partial record
// at the end is the end of the run, or is read again once whole; it is
// never a failure.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "awaited_mends.h"
#include "front/control_record.h"
#include "storage_support.h"

namespace {

constexpr int RUNS = 100;
constexpr long AREA_RECORDS = 2000;
// A bound, should a run be slower than the appender for once.
constexpr long APPENDED_RECORDS = 200000;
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
    if (still_waiting(PARTIAL_LAST_RECORD)) {
        GTEST_SKIP() << "waits for " << PARTIAL_LAST_RECORD.what;
    }
    const area_directory area;
    int failed_runs = 0;
    std::string failure;
    for (int run_number = 0; run_number < RUNS; ++run_number) {
        write_file(area.control_path(), {});
        ASSERT_TRUE(make_area(area.path(), AREA_RECORDS));
        const pid_t appender = start_appender(area.control_path());
        const program_run run = run_program({msgveil_program(), "/PUBLIC", area.path()});
        kill(appender, SIGKILL);
        waitpid(appender, nullptr, 0);
        if (run.status != 0) {
            ++failed_runs;
            failure = run.error_output;
        }
    }
    EXPECT_EQ(failed_runs, 0) << "of " << RUNS << " runs; the last said: " << failure;
}
