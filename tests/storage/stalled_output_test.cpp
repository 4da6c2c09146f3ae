// Standard output a pipe whose reader has stopped reading: a stop signal
// still ends the run within a second, as on a terminal that takes nothing.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>

#include "front/control_record.h"
#include "storage_support.h"

namespace {

// Where in the kernel the process waits, as /proc tells it.
std::string waiting_in(pid_t pid)
{
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(wchan, where);
    return where;
}

}  // namespace

TEST(stalled_output, a_stop_signal_ends_a_run_whose_output_pipe_is_not_read)
{
    const area_directory area;
    write_file(area.control_path(), record_run(1000, 0, PRIVACY_PRIVATE));
    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    // The pipe is full already; it blocks, as a shell hands it over.
    ASSERT_EQ(fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK), 0);
    const std::array<char, 4096> filler{};
    while (write(pipe_ends[1], filler.data(), filler.size()) > 0) {
    }
    ASSERT_EQ(fcntl(pipe_ends[1], F_SETFL, 0), 0);

    const int output = pipe_ends[1];
    background_program run = start_program({msgveil_program(), "/PUBLIC", area.path()},
                                           [output] { (void)dup2(output, STDOUT_FILENO); });
    close(pipe_ends[1]);
    const bool stalled = eventually(
        [&run] {
            const std::string where = waiting_in(run.pid);
            return where.find("pipe") != std::string::npos ||
                   where.find("poll") != std::string::npos;
        },
        30, std::chrono::milliseconds(5));
    (void)signal_program(run.pid, SIGTERM);
    const bool ended = ends_within(run.pid, 1.5);
    const program_run finished = finish_program(&run);
    close(pipe_ends[0]);
    EXPECT_TRUE(stalled) << "the run never waited on the pipe";
    EXPECT_TRUE(ended) << "the run went on waiting for the pipe after a stop signal";
    // Stopped before the end of the file, or after it (its last picture
    // then goes unwritten, and every record is converted).
    if (finished.status == 0) {
        EXPECT_TRUE(read_file(area.control_path()) ==
                    converted(record_run(1000, 0, PRIVACY_PRIVATE), PRIVACY_PUBLIC));
    } else {
        EXPECT_EQ(finished.status, 128 + SIGTERM) << finished.error_output;
    }
}
