// msgveil on a FUSE file system, whose write errors come late: through a
// server that works, one whose writes start failing mid-run, and one that
// dies mid-run. What counts is what reached the medium, the server's
// backing directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/control_record.h"
#include "storage_support.h"

namespace {

constexpr long AREA_RECORDS = 40000;  // more than one 2 MiB window
// Far enough in for the run to be well under way, past the first 2 MiB of
// the file (so that stores were kept once already), short of its end.
constexpr const char* BYTES_STORED_BEFORE_FAULT = "20000";

}  // namespace

TEST(fuse_storage, a_run_through_a_working_server_converts_every_record_and_asks_it_to_keep_them)
{
    const area_directory area;
    const fuse_file_system fuse(area.path(), {});
    if (!fuse.unavailable.empty()) {
        GTEST_SKIP() << fuse.unavailable;
    }
    ASSERT_TRUE(make_area(fuse.backing(), AREA_RECORDS));
    const std::string medium = fuse.backing() + "/MESSAGE.CTL";
    const file_bytes before = read_file(medium);

    const program_run run = run_program({msgveil_program(), "/PUBLIC", fuse.path()});
    EXPECT_EQ(run.status, 0) << run.error_output;
    EXPECT_TRUE(read_file(medium) == converted(before, PRIVACY_PUBLIC));
    EXPECT_NE(fuse.log().find("fsync"), std::string::npos)
        << "status 0 was given without asking the server to keep the stores";
}

TEST(fuse_storage, a_server_that_fails_or_dies_mid_run_leaves_every_record_before_the_one_reported)
{
    for (const char* fault : {"--fail-after", "--die-after"}) {
        SCOPED_TRACE(fault);
        const area_directory area;
        const fuse_file_system fuse(area.path(), {fault, BYTES_STORED_BEFORE_FAULT});
        if (!fuse.unavailable.empty()) {
            GTEST_SKIP() << "not checked: the record named on a failure is the first not kept; "
                         << fuse.unavailable;
        }
        ASSERT_TRUE(make_area(fuse.backing(), AREA_RECORDS));

        const program_run run = run_program({msgveil_program(), "/PUBLIC", fuse.path()});
        EXPECT_EQ(run.status, 2) << run.error_output;
        const long reported = reported_record(run.error_output);
        ASSERT_GT(reported, 0) << run.error_output;
        EXPECT_LT(reported, AREA_RECORDS) << run.error_output;
        // Every record before the one reported was taken by the server.
        const long first_unconverted =
            first_record_with_privacy(read_file(fuse.backing() + "/MESSAGE.CTL"), PRIVACY_PRIVATE);
        EXPECT_GE(first_unconverted, reported) << run.error_output;
    }
}

// A server that gives half of every read (direct I/O, so the reader sees
// it): a read short of a record in the middle of the file is continued, not
// taken for the end. One that gives nothing for the second half of record
// 2000 the first time it is asked, as when the half lands between the read
// and the size that says it is there, is read again. One that gives nothing
// from an offset on, while the file's size says more, fails the run there:
// only the size ends the file.
TEST(fuse_storage, reads_that_a_server_gives_short_are_continued_and_none_at_all_fail_the_run)
{
    const file_bytes before = records({record_run(3000, 0, PRIVACY_PRIVATE), file_bytes(40, 9)});
    const std::string middle_of_2000 = std::to_string(2000L * 128 + 64);
    const struct {
        const char* name;
        std::vector<std::string> fault;
        bool converts;
    } cases[] = {
        {"half of every read", {"--short-reads"}, true},
        {"the rest of record 2000 only when read again", {"--late-from", middle_of_2000}, true},
        {"nothing from record 2000 on", {"--no-reads-from", middle_of_2000}, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const area_directory area;
        const fuse_file_system fuse(area.path(), entry.fault);
        if (!fuse.unavailable.empty()) {
            GTEST_SKIP() << fuse.unavailable;
        }
        write_file(fuse.backing() + "/MESSAGE.CTL", before);

        const program_run run = run_program({msgveil_program(), "/PUBLIC", fuse.path()});
        const file_bytes after = read_file(fuse.backing() + "/MESSAGE.CTL");
        if (entry.converts) {
            EXPECT_EQ(run.status, 0) << run.error_output;
            EXPECT_TRUE(after == converted(before, PRIVACY_PUBLIC));
        } else {
            EXPECT_EQ(run.status, 2) << run.error_output;
            EXPECT_EQ(run.error_output, "msgveil: " + fuse.path() +
                                            "/MESSAGE.CTL: record 2000: Input/output error\n");
            EXPECT_EQ(first_record_with_privacy(after, PRIVACY_PRIVATE), 2000);
        }
    }
}

// A run that stores nothing has nothing to ask the server to keep.
TEST(fuse_storage, a_run_that_stores_nothing_asks_for_no_sync)
{
    const area_directory area;
    const fuse_file_system fuse(area.path(), {});
    if (!fuse.unavailable.empty()) {
        GTEST_SKIP() << fuse.unavailable;
    }
    const file_bytes before = record_run(3000, 0, PRIVACY_PUBLIC);
    write_file(fuse.backing() + "/MESSAGE.CTL", before);

    const program_run run = run_program({msgveil_program(), "/PUBLIC", fuse.path()});
    EXPECT_EQ(run.status, 0) << run.error_output;
    EXPECT_TRUE(read_file(fuse.backing() + "/MESSAGE.CTL") == before);
    EXPECT_EQ(fuse.log().find("fsync"), std::string::npos) << fuse.log();
}
