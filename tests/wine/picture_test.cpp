// The Windows console backend's picture under wine, in tmux, against the
// terminal backend's picture of the same run: the same glyphs in the same
// colours at every cell, the cursor at the same place. Wine shows the
// console's attribute 7 in the terminal's own colours, so those count as
// the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "area_fixture.h"
#include "front/control_record.h"
#include "program_run.h"
#include "terminal/pane_checks.h"
#include "terminal/pane_picture.h"
#include "terminal/tmux_session.h"
#include "wine_program.h"

namespace {

struct pane_run {
    pane_picture picture;
    std::string cursor;
    std::string status;
};

pane_run run_in_pane(const std::string& command, int columns, int rows)
{
    tmux_session session(columns, rows);
    pane_run run;
    if (!session.start(command + " 2>stderr\n" + keep_status("status") + mark("done") +
                       "exec sleep 600\n") ||
        !session.wait_for_mark("done")) {
        ADD_FAILURE() << "the pane did not finish: " << command;
        return run;
    }
    run.picture = read_pane_picture(session.capture(), columns, rows);
    run.cursor = session.query("#{cursor_x} #{cursor_y}");
    run.status = session.read_file("status");
    return run;
}

int plain_foreground(int sgr)
{
    return sgr == 37 ? 39 : sgr;
}

int plain_background(int sgr)
{
    return sgr == 40 ? 49 : sgr;
}

std::vector<std::string> differences(const pane_picture& windows, const pane_picture& posix)
{
    std::vector<std::string> found;
    for (std::size_t y = 0; y < windows.size() && y < posix.size(); ++y) {
        for (std::size_t x = 0; x < windows[y].size() && x < posix[y].size(); ++x) {
            const pane_cell& shown = windows[y][x];
            const pane_cell& wanted = posix[y][x];
            if (shown.glyph != wanted.glyph ||
                plain_foreground(shown.foreground) != plain_foreground(wanted.foreground) ||
                plain_background(shown.background) != plain_background(wanted.background)) {
                found.push_back(
                    "column " + std::to_string(x + 1) + ", row " + std::to_string(y + 1) + ": '" +
                    shown.glyph + "' " + std::to_string(shown.foreground) + "/" +
                    std::to_string(shown.background) + ", not '" + wanted.glyph + "' " +
                    std::to_string(wanted.foreground) + "/" + std::to_string(wanted.background));
            }
        }
    }
    return found;
}

}  // namespace

// A pane smaller than the screen shows what fits, clipped as a terminal is.
TEST(wine_picture, a_run_and_a_notice_look_as_on_the_terminal)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    const struct {
        const char* name;
        std::string arguments;  // "AREA" stands for the area's path
        const char* status;
        int columns;
        int rows;
    } cases[] = {
        {"converted", "/PUBLIC AREA", "0\n", 80, 25},
        {"open failed", "/PRIVATE AREA/gone", "1\n", 80, 25},
        {"open failed, smaller pane", "/PRIVATE AREA/gone", "1\n", 60, 18},
    };
    for (const auto& entry : cases) {
        const area_directory area;
        write_file(area.control_path(), record_run(500, 0, PRIVACY_PRIVATE));
        std::string arguments = entry.arguments;
        arguments.replace(arguments.find("AREA"), 4, shell_quoted(area.path()));
        const pane_run posix = run_in_pane(shell_quoted(msgveil_program()) + " " + arguments,
                                           entry.columns, entry.rows);
        write_file(area.control_path(), record_run(500, 0, PRIVACY_PRIVATE));
        const pane_run windows = run_in_pane(
            "wine " + shell_quoted(windows_program()) + " " + arguments, entry.columns, entry.rows);
        EXPECT_EQ(posix.status, entry.status) << entry.name;
        EXPECT_EQ(windows.status, entry.status) << entry.name;
        EXPECT_EQ(windows.cursor, posix.cursor) << entry.name;
        const std::vector<std::string> found = differences(windows.picture, posix.picture);
        EXPECT_TRUE(found.empty())
            << entry.name << ": " << found.size() << " cells differ, the first: " << found.front();
    }
}

// A console window larger than the screen, full of old text, as Windows
// opens one (120 x 30): the picture is drawn as in 80 x 25, nothing old
// stays beside or below it, and the next line comes below it. Run from one
// batch file, so that the old text was written through the same console.
TEST(wine_picture, a_larger_console_keeps_no_old_text_and_the_prompt_comes_below)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM();
    const area_directory area;
    write_file(area.control_path(), record_run(500, 0, PRIVACY_PRIVATE));
    const pane_run posix = run_in_pane(
        shell_quoted(msgveil_program()) + " /PUBLIC " + shell_quoted(area.path()), 120, 30);
    write_file(area.control_path(), record_run(500, 0, PRIVACY_PRIVATE));
    std::string old_text;
    for (int line = 0; line < 40; ++line) {
        old_text += std::string(119, 'z') + "\r\n";
    }
    const std::string text_file = area.path() + "/old.txt";
    const std::string batch = area.path() + "/run.bat";
    write_file(text_file, file_bytes(old_text.begin(), old_text.end()));
    const std::string batch_text = "@type " + windows_form(text_file) + "\r\n@" +
                                   windows_form(windows_program()) + " /PUBLIC " +
                                   windows_form(area.path()) + "\r\n@echo AFTER\r\n";
    write_file(batch, file_bytes(batch_text.begin(), batch_text.end()));
    const pane_run windows =
        run_in_pane("wine cmd /c " + shell_quoted(windows_form(batch)), 120, 30);
    EXPECT_EQ(windows.status, "0\n");
    // The screen's 80 x 25 cells; below them the terminal and the console
    // window each show their own shell's lines.
    const auto screen_part = [](pane_picture picture) {
        picture.resize(std::min<std::size_t>(picture.size(), 25));
        for (auto& row : picture) {
            row.resize(std::min<std::size_t>(row.size(), 80));
        }
        return picture;
    };
    const std::vector<std::string> found =
        differences(screen_part(windows.picture), screen_part(posix.picture));
    EXPECT_TRUE(found.empty()) << found.size() << " cells differ, the first: " << found.front();
    for (std::size_t y = 0; y < windows.picture.size(); ++y) {
        std::string row;
        for (const pane_cell& cell : windows.picture[y]) {
            row += cell.glyph.size() == 1 ? cell.glyph : "#";
        }
        EXPECT_EQ(row.find('z'), std::string::npos) << "row " << y + 1 << ": " << row;
        if (y == 25) {
            EXPECT_TRUE(row.starts_with("AFTER")) << "row 26: " << row;
        }
    }
}
