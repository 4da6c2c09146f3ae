// A window written just before a long piece of work, with no console call
// after it, shows within a frame in a console window under wine, as on a
// terminal.
#include <gtest/gtest.h>

#include <string>

#include "area_fixture.h"
#include "program_run.h"
#include "terminal/pane_checks.h"
#include "wine_program.h"

TEST(wine_frame_keeper, a_window_written_before_a_long_job_shows_during_it)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    const std::string program = windows_program();
    const std::string helper =
        program.substr(0, program.rfind('/')) + "/tests/windows/show_and_sleep.exe";
    const area_directory folder;
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start("wine " + shell_quoted(helper) + " " +
                              shell_quoted(windows_form(folder.path())) + " 2>stderr\n" +
                              keep_status("status") + mark("done") + "exec sleep 600\n"));
    EXPECT_TRUE(eventually(
        [&] { return pane_text(session, 80, 25).find("Shown while asleep") != std::string::npos; },
        60))
        << pane_text(session, 80, 25);
    EXPECT_FALSE(path_exists(folder.path() + "/wake"));
    write_file(folder.path() + "/wake", {});
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
}
