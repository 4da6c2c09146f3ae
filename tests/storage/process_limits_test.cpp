// The limits of the process: under a file size limit below the file's size
// the same file gets the same result whichever way its stores go (through
// the mapping, or with positioned writes): it fails at the first record
// that reaches past the limit.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <string>

#include "front/control_record.h"
#include "storage_support.h"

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
