// The limits of the process: under a file size limit below the file's size
// the same file gets the same result whichever way its stores go (through
// the mapping, or with positioned writes): it fails at the first record
// that reaches past the limit. What the run can go without (a thread for
// the console) it goes without.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "front/control_record.h"
#include "storage_support.h"
#include "terminal/pane_checks.h"
#include "terminal/tmux_session.h"

namespace {

constexpr long AREA_RECORDS = 20000;
constexpr rlim_t SIZE_LIMIT = rlim_t{1024} * 1024;
constexpr long FIRST_PAST_LIMIT = SIZE_LIMIT / 128;

struct limit_case {
    const char* name;
    long private_every;  // 1: every record changes, and windows take the stores
};

}  // namespace

TEST(process_limits, a_file_size_limit_below_the_file_fails_the_run_whichever_way_it_stores)
{
    const limit_case cases[] = {{"through the mapping", 1}, {"positioned writes", 64}};
    for (const limit_case& entry : cases) {
        const area_directory area;
        file_bytes bytes = record_run(AREA_RECORDS, 0, PRIVACY_PUBLIC);
        for (long record = entry.private_every; record < AREA_RECORDS;
             record += entry.private_every) {
            bytes[static_cast<std::size_t>(record) * 128 + PRIVACY_OFFSET] = PRIVACY_PRIVATE;
        }
        write_file(area.control_path(), bytes);
        background_program run = start_program({msgveil_program(), "/PUBLIC", area.path()}, [] {
            const rlimit limit{SIZE_LIMIT, SIZE_LIMIT};
            (void)setrlimit(RLIMIT_FSIZE, &limit);
        });
        const program_run ended = finish_program(&run);
        EXPECT_EQ(ended.status, 2) << entry.name << ": " << ended.error_output;
        EXPECT_EQ(ended.error_output, "msgveil: " + area.control_path() + ": record " +
                                          std::to_string(FIRST_PAST_LIMIT) + ": File too large\n")
            << entry.name;
        const file_bytes after = read_file(area.control_path());
        EXPECT_EQ(first_record_with_privacy(after, PRIVACY_PRIVATE), FIRST_PAST_LIMIT)
            << entry.name;
    }
}

// No thread can be had (the user may run no more processes): the console's
// frame keeper goes without, and the run on a terminal converts the file.
TEST(process_limits, a_run_on_a_terminal_without_a_thread_to_spare_converts_the_file)
{
    const area_directory area;
    const file_bytes bytes = record_run(2000, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    ASSERT_EQ(chmod(area.path().c_str(), 0777), 0);
    ASSERT_EQ(chmod(area.control_path().c_str(), 0666), 0);
    // The superuser is bound by no process limit: the run takes a common
    // user's place. The leak check at the end would need a thread too.
    const std::string as_common_user =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(
        "export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\n" + as_common_user +
        "bash -c 'ulimit -u 0; exec " + shell_quoted(msgveil_program()) + " /PUBLIC " +
        shell_quoted(area.path()) + "' 2>" + shell_quoted(area.path() + "/stderr") + "\n" +
        keep_status("status") + report_and_stay));
    ASSERT_TRUE(session.wait_for_mark("done"));
    const file_bytes error_output = read_file(area.path() + "/stderr");
    EXPECT_EQ(session.read_file("status"), "0\n")
        << std::string(error_output.begin(), error_output.end());
    EXPECT_TRUE(read_file(area.control_path()) == converted(bytes, PRIVACY_PUBLIC));
}
