// msgveil run from a script whose standard descriptors are closed or lead
// somewhere that takes nothing, and whose area path holds control bytes.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

#include "area_fixture.h"
#include "front/control_record.h"
#include "program_run.h"
#include "terminal/tmux_session.h"

namespace {

struct spawned_run {
    background_program program;
    int error_reader;  // standard error, when the child was given a pipe
};

// Starts msgveil with standard input on /dev/null, standard output on a
// file and standard error on a pipe, then lets `arrange` change the child's
// descriptors.
spawned_run spawn_msgveil(const std::vector<std::string>& arguments,
                          const std::function<void()>& arrange)
{
    std::vector<std::string> with_program{msgveil_program()};
    with_program.insert(with_program.end(), arguments.begin(), arguments.end());
    int error_pipe[2];
    if (::pipe(error_pipe) != 0) {
        return {{}, -1};
    }
    const background_program program = start_program(with_program, [&] {
        (void)::dup2(error_pipe[1], STDERR_FILENO);
        (void)::close(error_pipe[0]);
        (void)::close(error_pipe[1]);
        arrange();
    });
    (void)::close(error_pipe[1]);
    return {program, error_pipe[0]};
}

std::string read_all(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    (void)::close(descriptor);
    return text;
}

int status_of(spawned_run& run)
{
    return finish_program(&run.program).status;
}

// The full tmpfs, but for the first page of its control file, which holds
// 32 real records: records 1 to 31 are converted in place, and storing
// record 32 fails for want of room, with the control file still open.
bool make_first_page_real(const full_file_system& full, file_bytes& before)
{
    const std::string filler = full.path() + "/filler";
    (void)::unlink(filler.c_str());
    before = read_file(full.control_path());
    const file_bytes page = record_run(32, 0, PRIVACY_PRIVATE);
    std::copy(page.begin(), page.end(), before.begin());
    const int control = ::open(full.control_path().c_str(), O_WRONLY);
    const bool written = control >= 0 && ::pwrite(control, page.data(), page.size(), 0) ==
                                             static_cast<ssize_t>(page.size());
    if (control >= 0) {
        (void)::close(control);
    }
    const int refill = ::open(filler.c_str(), O_CREAT | O_WRONLY, 0644);
    const file_bytes block(4096, 1);
    while (refill >= 0 && ::write(refill, block.data(), block.size()) > 0) {
    }
    if (refill >= 0) {
        (void)::close(refill);
    }
    return written && refill >= 0;
}

}  // namespace

// A closed standard descriptor must not become the control file, where the
// failure line or the final screen would land.
TEST(closed_descriptors, never_become_the_control_file)
{
    const area_directory area;
    const full_file_system full(area);
    if (!full.unavailable.empty()) {
        GTEST_SKIP() << full.unavailable;
    }
    file_bytes before;
    ASSERT_TRUE(make_first_page_real(full, before));
    const file_bytes expected = [&] {
        file_bytes bytes = before;
        for (std::size_t at = 1; at < 32; ++at) {
            bytes[at * CTL_RECORD_SIZE + 118] = PRIVACY_PUBLIC;
        }
        return bytes;
    }();

    // Standard error closed: the failure line of the failing store.
    spawned_run without_error = spawn_msgveil({"/PUBLIC", full.path()}, [] {
        (void)::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
        (void)::close(STDERR_FILENO);
    });
    EXPECT_EQ(status_of(without_error), 2);
    (void)read_all(without_error.error_reader);
    EXPECT_TRUE(read_file(full.control_path()) == expected) << "standard error closed";

    // Standard output closed: the failure line, and then the final screen.
    ASSERT_TRUE(make_first_page_real(full, before));
    spawned_run without_output =
        spawn_msgveil({"/PUBLIC", full.path()}, [] { (void)::close(STDOUT_FILENO); });
    EXPECT_EQ(status_of(without_output), 2);
    EXPECT_EQ(read_all(without_output.error_reader),
              "msgveil: " + full.control_path() + ": record 32: No space left on device\n");
    EXPECT_TRUE(read_file(full.control_path()) == expected) << "standard output closed";
}

// A reader that has gone, a full device, a file size limit: the conversion
// is complete and its status stands; the output's failure is said once.
TEST(failed_output, keeps_the_conversion_status_and_is_said_once)
{
    struct output_case {
        const char* name;
        std::function<void()> arrange;
        std::string error_line;
    };
    const output_case cases[] = {
        {"reader gone",
         [] {
             int ends[2];
             (void)::pipe(ends);
             (void)::close(ends[0]);
             (void)::dup2(ends[1], STDOUT_FILENO);
         },
         "msgveil: standard output: Broken pipe\n"},
        {"full device", [] { (void)::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO); },
         "msgveil: standard output: No space left on device\n"},
        {"file size limit",
         [] {
             char path[] = "/tmp/msgveil-limited-XXXXXX";
             const int file = ::mkstemp(path);
             (void)::unlink(path);
             (void)::dup2(file, STDOUT_FILENO);
             // The control file's stores stay within the limit (a store past
             // it fails the run, whichever way it goes); standard output
             // starts at it.
             constexpr off_t control_file_size = off_t{100} * 128;
             (void)::lseek(file, control_file_size, SEEK_SET);
             const rlimit at_the_control_file{control_file_size, control_file_size};
             (void)::setrlimit(RLIMIT_FSIZE, &at_the_control_file);
         },
         "msgveil: standard output: File too large\n"},
    };
    for (const output_case& entry : cases) {
        const area_directory area;
        const file_bytes bytes = record_run(100, 0, PRIVACY_PRIVATE);
        write_file(area.control_path(), bytes);
        spawned_run run = spawn_msgveil({"/PUBLIC", area.path()}, entry.arrange);
        const std::string error_output = read_all(run.error_reader);
        EXPECT_EQ(status_of(run), 0) << entry.name;
        EXPECT_EQ(error_output, entry.error_line) << entry.name;
        EXPECT_TRUE(read_file(area.control_path()) == converted(bytes, PRIVACY_PUBLIC))
            << entry.name;
    }
}

// Control bytes of the command line reach the log escaped: no escape
// sequence obeyed, no second line forged.
TEST(failure_line, shows_control_bytes_escaped)
{
    const area_directory area;
    const std::string forged = area.path() + "/a\x1b[2Jb\nmsgveil: forged\x7f\t";
    struct escape_case {
        std::vector<std::string> arguments;
        std::string error_line;
    };
    const escape_case cases[] = {
        {{msgveil_program(), "/PUBLIC", forged},
         "msgveil: " + area.path() +
             "/a\\033[2Jb\\nmsgveil: forged\\177\\011/MESSAGE.CTL: No such file or directory\n"},
        {{msgveil_program(), "/P\x1b[31mUB", area.path()},
         "msgveil: /P\\033[31mUB: not a mode keyword: use /PUBLIC or /PRIVATE\n"},
    };
    for (const escape_case& entry : cases) {
        const program_run run = run_program(entry.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.error_output, entry.error_line);
    }
}

// With no terminal to show them, the failures' siren and reading pause would
// only hold up a script: the run never sleeps. Seen in the system calls, so
// that nothing here hangs on time: a run of every kind of failure, traced.
TEST(no_one_watching, a_failing_run_without_a_terminal_never_waits)
{
    if (run_program({"strace", "-V"}).status != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    const area_directory area;
    const full_file_system full(area);
    struct failing_run {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    };
    std::vector<failing_run> runs{
        {"usage", {}, 1},
        {"bad mode", {"/PUB", area.path()}, 1},
        {"open failed", {"/PUBLIC", area.path() + "/gone"}, 1},
        {"several open failures", {"/PUBLIC", area.path() + "/gone", area.path() + "/lost"}, 1}};
    if (full.unavailable.empty()) {
        runs.push_back({"store failed", {"/PUBLIC", full.path()}, 2});
        runs.push_back({"store failed among others", {"/PUBLIC", full.path(), area.path()}, 2});
    }
    const std::string trace = area.path() + "/trace";
    for (const failing_run& run : runs) {
        // The leak checker cannot stop a traced process's threads.
        std::vector<std::string> arguments{"/usr/bin/env",
                                           "ASAN_OPTIONS=detect_leaks=0",
                                           "strace",
                                           "-f",
                                           "-qq",
                                           "-e",
                                           "trace=nanosleep,clock_nanosleep",
                                           "-e",
                                           "signal=none",
                                           "-o",
                                           trace,
                                           msgveil_program()};
        arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
        const program_run traced = run_program(arguments);
        EXPECT_EQ(traced.status, run.status) << run.name << ": " << traced.error_output;
        const file_bytes calls = read_file(trace);
        EXPECT_TRUE(calls.empty()) << run.name << ": " << std::string(calls.begin(), calls.end());
    }
    if (!full.unavailable.empty()) {
        GTEST_SKIP() << "only the open failures: " << full.unavailable;
    }
}
