// Status 0 from the Windows program means the stores are on the medium, on
// every file system, as a DOS program's close wrote its buffers to the disk:
// checked under wine, whose flush of a file reaches the host's file system,
// here a FUSE server that logs each sync and can be told to fail them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area_fixture.h"
#include "front/control_record.h"
#include "fuse_file_system.h"
#include "program_run.h"
#include "wine_program.h"

namespace {

struct flush_case {
    const char* name;
    std::vector<std::string> fault;  // the server's
    unsigned char privacy_before;    // PRIVACY_PUBLIC: the run stores nothing
    int status;
    bool synced;  // whether the server was asked to keep the stores
    long named;   // the record named when the run fails
};

// Where record 200's privacy byte is: stores from there on fail.
const std::string record_200 = std::to_string(200 * CTL_RECORD_SIZE);

}  // namespace

TEST(wine_kept_stores, a_run_that_stored_flushes_at_the_close_and_a_failed_flush_fails_it)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    constexpr int RECORDS = 300;
    const flush_case cases[] = {
        {"stored, the flush succeeds", {}, PRIVACY_PRIVATE, 0, true, 0},
        // No flush succeeded: nothing is known to be kept from the first
        // store on.
        {"stored, the flush fails", {"--fail-syncs"}, PRIVACY_PRIVATE, 2, true, 1},
        // Nothing stored: nothing to flush, so a failing one is never met.
        {"nothing stored", {"--fail-syncs"}, PRIVACY_PUBLIC, 0, false, 0},
        // After a failed store the earlier stores are flushed before a record
        // is named: the failing one when the flush succeeds, else the first.
        {"a store fails, the flush succeeds",
         {"--fail-writes-from", record_200},
         PRIVACY_PRIVATE,
         2,
         true,
         200},
        {"a store fails, and so does the flush",
         {"--fail-writes-from", record_200, "--fail-syncs"},
         PRIVACY_PRIVATE,
         2,
         true,
         1},
    };
    for (const flush_case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const area_directory area;
        const fuse_file_system fuse(area.path(), entry.fault);
        if (!fuse.unavailable.empty()) {
            GTEST_SKIP() << "not checked: status 0 of the Windows program means kept; "
                         << fuse.unavailable;
        }
        const file_bytes before = record_run(RECORDS, 0, entry.privacy_before);
        write_file(fuse.backing() + "/MESSAGE.CTL", before);

        const program_run run = run_program(under_wine({"/PUBLIC", fuse.path()}));
        EXPECT_EQ(run.status, entry.status) << run.error_output;
        EXPECT_EQ(fuse.log().find("fsync") != std::string::npos, entry.synced) << fuse.log();
        if (entry.status == 2) {
            const std::string named = ": record " + std::to_string(entry.named) + ": ";
            EXPECT_NE(run.error_output.find(named), std::string::npos) << run.error_output;
        } else {
            EXPECT_EQ(run.error_output, "");
            EXPECT_TRUE(read_file(fuse.backing() + "/MESSAGE.CTL") ==
                        converted(before, PRIVACY_PUBLIC));
        }
    }
}
