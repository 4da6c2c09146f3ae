// Ctrl-C typed in the console while msgveil.exe converts under wine: the
// console control handler notes it on its own thread, the run stops between
// records and ends with the status a POSIX shell would show.
#include <gtest/gtest.h>

#include <string>

#include "area_fixture.h"
#include "front/control_record.h"
#include "program_run.h"
#include "terminal/pane_checks.h"
#include "terminal/pane_picture.h"
#include "terminal/tmux_session.h"
#include "wine_program.h"

namespace {

std::string row_text(const pane_picture& pane, int y)
{
    std::string text;
    for (const pane_cell& cell : pane[static_cast<std::size_t>(y - 1)]) {
        text += cell.glyph.size() == 1 ? cell.glyph : "?";
    }
    return text;
}

}  // namespace

TEST(wine_interrupt, ctrl_c_stops_between_records_with_status_130)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    const area_directory area;
    // Enough that the run under wine is still going when the key comes.
    constexpr int record_count = 300000;
    ASSERT_TRUE(make_area(area.path(), record_count));
    const file_bytes before = read_file(area.control_path());
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start("wine " + shell_quoted(windows_program()) + " /PUBLIC " +
                              shell_quoted(area.path()) + " 2>stderr\n" + keep_status("status") +
                              mark("done") + "exec sleep 600\n"));
    ASSERT_TRUE(eventually(
        [&] {
            return row_text(read_pane_picture(session.capture(), 80, 25), 10).find("Message #") !=
                   std::string::npos;
        },
        60));
    session.type_keys("C-c");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "130\n");
    const pane_picture pane = read_pane_picture(session.capture(), 80, 25);
    // The banner's row, the picture scrolled up a row for the prompt below it.
    EXPECT_NE(row_text(pane, 5).find("Thank You For"), std::string::npos) << row_text(pane, 5);

    // Records 1 to some k are converted, the rest are as they were.
    const file_bytes after = read_file(area.control_path());
    ASSERT_EQ(after.size(), std::size_t{record_count} * CTL_RECORD_SIZE);
    long finished = 0;
    while (finished + 1 < record_count &&
           after[static_cast<std::size_t>(finished + 1) * CTL_RECORD_SIZE + 118] ==
               PRIVACY_PUBLIC) {
        ++finished;
    }
    EXPECT_GT(finished, 0);
    EXPECT_LT(finished, record_count - 1) << "the run was to be stopped in the middle";
    file_bytes expected = before;
    for (long number = 1; number <= finished; ++number) {
        expected[static_cast<std::size_t>(number) * CTL_RECORD_SIZE + 118] = PRIVACY_PUBLIC;
    }
    EXPECT_TRUE(after == expected);
    EXPECT_EQ(session.read_file("stderr"), "msgveil: " + area.control_path() +
                                               ": stopped by signal 2 after record " +
                                               std::to_string(finished) + "\r\n");
}
