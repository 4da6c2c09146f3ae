// A record counts as converted only once the file system has taken its
// store, on a FUSE file system whose daemon refuses stores the way a failing
// or vanished server does.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "area_fixture.h"
#include "front/control_record.h"
#include "front/convert_area.h"
#include "front/mode_keywords.h"
#include "fuse_file_system.h"
#include "process_capture.h"
#include "screen_fixture.h"

namespace {

constexpr int RECORDS = 20000;

struct refusal_case {
    const char* name;
    std::vector<std::string> fault;  // the FUSE server's options
    long first_unkept;               // the record the failure line must name
    bool writes_refused;             // the first record not kept was never stored
};

// MESSAGE.CTL of the bytes on a FUSE file system whose server has the fault.
struct fuse_area {
    fuse_area(const area_directory& within, const file_bytes& control_bytes,
              const std::vector<std::string>& fault)
        : mounted(within.path(), fault)
    {
        if (mounted.unavailable.empty()) {
            write_file(mounted.backing() + "/MESSAGE.CTL", control_bytes);
        }
    }
    std::string control_path() const { return mounted.path() + "/MESSAGE.CTL"; }
    // What the server holds: the file as stored, past any cache.
    file_bytes stored() const { return read_file(mounted.backing() + "/MESSAGE.CTL"); }
    fuse_file_system mounted;
};

}  // namespace

TEST(kept_stores, a_store_the_file_system_refuses_fails_the_run_at_the_first_record_not_kept)
{
    const refusal_case cases[] = {
        // Every record before it reached the daemon: the line names the first
        // that did not.
        {"writes fail from a record on",
         {"--fail-writes-from", std::to_string(18000L * 128)},
         18000,
         true},
        // Only a sync says whether the stores were kept, and none succeeds:
        // nothing is known to be kept from the first store on.
        {"every sync fails", {"--fail-syncs"}, 1, false},
    };
    const file_bytes bytes = record_run(RECORDS, 0, PRIVACY_PRIVATE);
    for (const refusal_case& entry : cases) {
        const area_directory area;
        const fuse_area mounted(area, bytes, entry.fault);
        if (!mounted.mounted.unavailable.empty()) {
            GTEST_SKIP() << "not checked: the record named on a failure is the first not kept; "
                         << mounted.mounted.unavailable;
        }
        const process_ending ending = run_to_end([&] {
            reset_console();
            convert_area(system_file_layer, mounted.mounted.path().c_str(), MODE_PUBLIC);
        });
        EXPECT_EQ(ending.status, 2) << entry.name;
        EXPECT_EQ(ending.error_output, "msgveil: " + mounted.control_path() + ": record " +
                                           std::to_string(entry.first_unkept) +
                                           ": Input/output error\n")
            << entry.name;
        // What the daemon holds bears the line out: every record before the
        // one named is converted.
        const file_bytes stored = mounted.stored();
        ASSERT_EQ(stored.size(), bytes.size()) << entry.name;
        for (long number = 1; number < entry.first_unkept; ++number) {
            ASSERT_EQ(stored[static_cast<std::size_t>(number * 128 + 118)], PRIVACY_PUBLIC)
                << entry.name << ": record " << number;
        }
        if (entry.writes_refused) {
            EXPECT_EQ(stored[static_cast<std::size_t>(entry.first_unkept * 128 + 118)],
                      PRIVACY_PRIVATE)
                << entry.name;
        }
    }
}

TEST(kept_stores, a_run_on_a_file_system_that_takes_every_store_converts_the_file)
{
    const area_directory area;
    const file_bytes bytes = records({record_run(3000, 0, PRIVACY_PRIVATE),
                                      record_run(500, STATUS_PASSED_OVER, PRIVACY_PRIVATE),
                                      record_run(100, 0, PRIVACY_PUBLIC), file_bytes(40, 9)});
    const fuse_area mounted(area, bytes, {});
    if (!mounted.mounted.unavailable.empty()) {
        GTEST_SKIP() << mounted.mounted.unavailable;
    }
    const process_ending ending = run_to_end([&] {
        reset_console();
        convert_area(system_file_layer, mounted.mounted.path().c_str(), MODE_PUBLIC);
    });
    EXPECT_TRUE(ending.returned);
    EXPECT_EQ(ending.error_output, "");
    EXPECT_TRUE(mounted.stored() == converted(bytes, PRIVACY_PUBLIC));
}
