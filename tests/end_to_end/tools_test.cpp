// msgveil's two tools: msgveil-compare, which says what a run changed (its
// count of every kind of record, and status 1 for any change a run may not
// make), and msgveil-make-area, which makes a sample area.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "area_fixture.h"
#include "front/control_record.h"
#include "program_run.h"

// Compares a five-record file with several later states of it, one per case. Both the status and
// the whole output are checked, so a change in the tool's wording or in its singular and plural
// forms fails here too.
TEST(msgveil_compare, counts_each_kind_of_record_and_fails_on_any_other_change)
{
    // Record 0, two private ones to make public, one already public, one
    // passed over.
    const file_bytes before = records({record(0, 1, PRIVACY_PRIVATE), record(0, 2, PRIVACY_PRIVATE),
                                       record(0, 3, PRIVACY_PRIVATE), record(0, 4, PRIVACY_PUBLIC),
                                       record(STATUS_PASSED_OVER, 5, PRIVACY_PRIVATE)});
    // Records 1 and 2 become public. Record 0 stays private and record 3 was public already, which
    // makes the 2 left as they were; record 4 is the one passed over.
    const file_bytes made_public = converted(before, PRIVACY_PUBLIC);
    const std::string counts =
        "5 records: 2 made public, 0 made private, 1 passed over, 2 left as they were\n";

    file_bytes stray = made_public;
    // The byte lies in record 2, which was made public. The record still counts as made public, so
    // only the extra line and the status tell of the change.
    stray[2 * 128 + 117] ^= 1;  // the byte beside a privacy byte
    file_bytes passed_over_changed = made_public;
    // Record 4 is passed over, so not even its privacy byte may change: the counts stay as they
    // were and the byte is reported as unexpected.
    passed_over_changed[4 * 128 + 118] = PRIVACY_PUBLIC;
    file_bytes record_0_changed = made_public;
    // Record 0 counts as made public here, taking that count from 2 to 3 and the records left from
    // 2 to 1, and its byte is reported as unexpected as well.
    record_0_changed[118] = PRIVACY_PUBLIC;
    file_bytes longer = made_public;
    // One byte past the fifth record: nothing differs within the old length, so the report gives 0
    // other bytes and names the length apart.
    longer.push_back(0);

    struct compare_case {
        const char* name;
        file_bytes after;
        int status;
        std::string output;
    };
    const compare_case cases[] = {
        {"a clean run", made_public, 0, counts},
        {"nothing changed", before, 0,
         "5 records: 0 made public, 0 made private, 1 passed over, 4 left as they were\n"},
        {"a stray byte", stray, 1, counts + "unexpected: 1 other bytes changed\n"},
        {"a passed-over record changed", passed_over_changed, 1,
         counts + "unexpected: 1 other bytes changed\n"},
        {"record 0 changed", record_0_changed, 1,
         "5 records: 3 made public, 0 made private, 1 passed over, 1 left as it was\n"
         "unexpected: 1 other bytes changed\n"},
        {"a longer file", longer, 1,
         counts + "unexpected: 0 other bytes changed, and the length changed\n"},
    };
    const area_directory area;
    const std::string before_path = area.path() + "/before.ctl";
    write_file(before_path, before);
    for (const compare_case& entry : cases) {
        write_file(area.control_path(), entry.after);
        const program_run run =
            run_program({COMPARE_AREAS_PROGRAM, before_path, area.control_path()});
        EXPECT_EQ(run.status, entry.status) << entry.name;
        EXPECT_EQ(run.output, entry.output) << entry.name;
    }
}

TEST(msgveil_make_area, never_replaces_a_control_file_unless_forced)
{
    const area_directory area;
    // Three records here against the ten asked for below, so a replacement would show in the size
    // as well as in the bytes.
    const file_bytes real = record_run(3, 0, PRIVACY_PRIVATE, 500);
    write_file(area.control_path(), real);
    const program_run refused = run_program({make_area_program(), area.path(), "10"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.error_output, "msgveil-make-area: " + area.control_path() +
                                        ": is there already; --force replaces it\n");
    EXPECT_TRUE(read_file(area.control_path()) == real);

    const program_run forced = run_program({make_area_program(), "--force", area.path(), "10"});
    EXPECT_EQ(forced.status, 0) << forced.error_output;
    // Exactly ten records: the three old ones are replaced, not added to, which would give 13.
    EXPECT_EQ(read_file(area.control_path()).size(), 10 * CTL_RECORD_SIZE);

    // A new area is made without being told.
    const std::string fresh = area.path() + "/fresh";
    EXPECT_EQ(run_program({make_area_program(), fresh, "4"}).status, 0);
    EXPECT_EQ(read_file(fresh + "/MESSAGE.CTL").size(), 4 * CTL_RECORD_SIZE);
}

// Each tool says how it is used, with status 0 and nothing on standard
// error, and has a manual page of its own name.
TEST(msgveil_tools, each_answers_help_and_has_its_manual_page)
{
    struct tool_case {
        std::string program;
        std::string name;
    };
    const tool_case tools[] = {{make_area_program(), "msgveil-make-area"},
                               {COMPARE_AREAS_PROGRAM, "msgveil-compare"}};
    for (const tool_case& tool : tools) {
        const program_run help = run_program({tool.program, "--help"});
        EXPECT_EQ(help.status, 0) << tool.name;
        // A backward search from position 0 can match only at position 0, so this asks whether the
        // help begins with the usage line.
        EXPECT_EQ(help.output.rfind("usage: " + tool.name + " ", 0), 0U) << help.output;
        EXPECT_NE(help.output.find("man " + tool.name + "\n"), std::string::npos) << help.output;
        EXPECT_EQ(help.error_output, "") << tool.name;
        // Without arguments the tool has nothing to work on and must not report success.
        EXPECT_NE(run_program({tool.program}).status, 0) << tool.name;

        std::ifstream page(MSGVEIL_SOURCE_DIR "/docs/" + tool.name + ".1");
        std::ostringstream text;
        text << page.rdbuf();
        // A page that cannot be opened leaves the text empty, so a missing page fails here too.
        // The leading newline makes the heading start a line of its own.
        EXPECT_NE(text.str().find("\n.SH NAME\n" + tool.name + " \\- "), std::string::npos)
            << tool.name;
    }
}
