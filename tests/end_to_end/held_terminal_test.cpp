// msgveil on a pseudo-terminal of the test's own: a terminal that takes no
// output, and a terminal that takes no escape sequences.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "area_fixture.h"
#include "converted_records.h"
#include "front/control_record.h"
#include "program_run.h"
#include "pseudo_terminal.h"
#include "terminal/tmux_session.h"

// Output held as a stalled link (or Ctrl-S on a terminal with flow control)
// holds it: the blocked write gives way to the stop signal, the run stops
// between records, and the writes left at the end wait only briefly.
TEST(held_terminal, a_stop_signal_ends_the_run_while_the_terminal_takes_nothing)
{
    const area_directory area;
    ASSERT_TRUE(make_area(area.path(), 1000000));
    const file_bytes before = read_file(area.control_path());
    pseudo_terminal_run run({msgveil_program(), "/PUBLIC", area.path()}, {},
                            area.path() + "/stderr");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_output("Message #", 30));
    run.hold_output();
    // Until its next frame finds no room.
    ASSERT_TRUE(eventually(
        [&] {
            const std::size_t sent = run.output().size();
            return !eventually([&] { return run.output().size() != sent; }, 0.3);
        },
        10));
    ASSERT_TRUE(signal_program(run.pid(), SIGTERM));
    // Within a second, and well before anyone lets the output go again.
    const std::optional<int> status = run.wait_for_end(10);
    ASSERT_TRUE(status.has_value()) << "the run waits for the terminal";
    EXPECT_EQ(*status, 128 + SIGTERM);

    const long finished =
        records_converted_in_order(before, read_file(area.control_path()), PRIVACY_PUBLIC);
    ASSERT_GE(finished, 0);
    EXPECT_EQ(read_file_text(area.path() + "/stderr"), "msgveil: " + area.control_path() +
                                                           ": stopped by signal 15 after record " +
                                                           std::to_string(finished) + "\n");
}

// TERM=dumb (an editor's shell buffer) gets what a file gets: no escape
// sequence, the final screen once as text.
TEST(dumb_terminal, gets_the_final_screen_as_plain_text)
{
    const area_directory area;
    write_file(area.control_path(), record_run(10, 0, PRIVACY_PRIVATE));
    pseudo_terminal_run run({msgveil_program(), "/PUBLIC", area.path()}, {"TERM=dumb"},
                            area.path() + "/stderr");
    ASSERT_TRUE(run.started());
    const std::optional<int> status = run.wait_for_end(30);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    const std::string output = run.output();
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    EXPECT_NE(output.find("Thank You For"), std::string::npos) << output;
    EXPECT_EQ(output.find("Thank You For"), output.rfind("Thank You For")) << "once";
}
