// The library's windows on a real terminal look as they do in the console's
// memory, cell for cell, whatever the locale and the terminal's height.
#include <gtest/gtest.h>

#include "pane_checks.h"

namespace {

struct picture_case {
    const char* name;
    int rows;
    const char* locale;
    bool utf8;
    const char* scene;  // windows: cursor shown at the end; hidden_cursor
    const char* corner_glyph;
};

void PrintTo(const picture_case& c, std::ostream* out)
{
    *out << c.name;
}

class terminal_picture : public testing::TestWithParam<picture_case> {};

}  // namespace

TEST_P(terminal_picture, matches_the_console_screen)
{
    const picture_case& c = GetParam();
    tmux_session session(80, c.rows);
    ASSERT_TRUE(session.start(session.program(c.scene, c.locale) + "\n" + keep_status("status") +
                              report_and_stay));
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    EXPECT_EQ(session.read_file("stderr"), "");

    const recorded_screen screen = read_recorded_screen(session.read_file("screen"));
    expect_pane_shows(session, screen, 80, c.rows, c.utf8);
    const pane_picture pane = read_pane_picture(session.capture(), 80, c.rows);
    EXPECT_EQ(pane[2][3].glyph, c.corner_glyph);

    // The rows the terminal showed went into its scrollback before the
    // picture, the window over the bottom-right cell scrolled nothing more,
    // and the terminal keeps the picture after the program with the cursor
    // where the program left it, clipped to a smaller terminal.
    const int cursor_row = std::min(screen.cursor_y, c.rows);
    EXPECT_EQ(session.query("#{cursor_x} #{cursor_y} #{cursor_flag} #{wrap_flag} "
                            "#{alternate_on} #{history_size}"),
              std::to_string(screen.cursor_x - 1) + " " + std::to_string(cursor_row - 1) + " " +
                  (screen.cursor_visible ? "1" : "0") + " 1 0 " + std::to_string(c.rows));
    EXPECT_TRUE(echo_is_on(session.read_file("stty")));
}

INSTANTIATE_TEST_SUITE_P(
    sizes_and_locales, terminal_picture,
    testing::Values(picture_case{"utf8_80x25", 25, "C.UTF-8", true, "windows", "╔"},
                    picture_case{"utf8_80x24", 24, "C.UTF-8", true, "hidden_cursor", "╔"},
                    picture_case{"ascii_80x25", 25, "C", false, "hidden_cursor", "+"},
                    picture_case{"ascii_80x24", 24, "C", false, "windows", "+"}),
    [](const testing::TestParamInfo<picture_case>& info) { return info.param.name; });

// A terminal that grows while the program runs shows the rows it could not
// show before, without the program drawing anything new.
TEST(terminal_size_change, repaints_what_now_fits)
{
    tmux_session session(80, 24);
    ASSERT_TRUE(session.start(session.program("wait", "C.UTF-8") + "\n" + report_and_stay));
    ASSERT_TRUE(session.wait_for_file("ready"));
    const recorded_screen screen = read_recorded_screen(session.read_file("screen"));
    expect_pane_comes_to_show(session, screen, 80, 24, true);
    const int history_before = std::stoi(session.query("#{history_size}"));

    (void)session.tmux({"resize-window", "-x", "80", "-y", "25"});
    expect_pane_comes_to_show(session, screen, 80, 25, true);
    // The repaint scrolled nothing (tmux may take a row back from the
    // scrollback as the pane grows).
    EXPECT_LE(std::stoi(session.query("#{history_size}")), history_before);
}
