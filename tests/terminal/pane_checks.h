// Pieces that the terminal tests share: script lines, and the checks that a
// terminal was given back as it was found.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "pane_picture.h"
#include "tmux_session.h"

// A script line that keeps the last command's exit status in a file that
// appears whole.
inline std::string keep_status(const std::string& name)
{
    return "echo $? > " + name + ".part; mv " + name + ".part " + name + "\n";
}

// A script line that tells the test the pane has got so far: it names the
// pane (which changes no cell), and tmux reads the pane's output in order,
// so everything the program wrote before has been taken in.
inline std::string mark(const std::string& name)
{
    return "printf '\\033]2;" + name + "\\033\\\\'\n";
}

// The end of every pane script: the terminal settings as the shell finds
// them after the program, then the pane stays as it is.
inline const std::string report_and_stay =
    "stty -a > stty 2>&1\n" + mark("done") + "exec sleep 600\n";

inline bool echo_is_on(const std::string& stty_report)
{
    std::istringstream words(stty_report);
    std::string word;
    bool seen = false;
    while (words >> word) {
        if (word == "echo") {
            seen = true;
        } else if (word == "-echo") {
            return false;
        }
    }
    return seen;
}

// Cursor shown, auto-wrap on, echo on, and nothing in the alternate screen.
inline void expect_terminal_given_back(const tmux_session& session, const std::string& stty_file)
{
    EXPECT_EQ(session.query("#{cursor_flag} #{wrap_flag} #{alternate_on}"), "1 1 0");
    EXPECT_TRUE(echo_is_on(session.read_file(stty_file))) << session.read_file(stty_file);
}

inline void expect_pane_shows(const tmux_session& session, const recorded_screen& screen,
                              int columns, int rows, bool utf8)
{
    const auto differences =
        picture_differences(read_pane_picture(session.capture(), columns, rows), screen, utf8);
    EXPECT_TRUE(differences.empty())
        << differences.size() << " cells differ, first " << differences.front();
}

// For a program still running: its last frame may be on its way to tmux.
inline void expect_pane_comes_to_show(const tmux_session& session, const recorded_screen& screen,
                                      int columns, int rows, bool utf8)
{
    (void)eventually(
        [&] {
            return picture_differences(read_pane_picture(session.capture(), columns, rows), screen,
                                       utf8)
                .empty();
        },
        20);
    expect_pane_shows(session, screen, columns, rows, utf8);
}

// The pane's characters, row after row.
inline std::string pane_text(const tmux_session& session, int columns, int rows)
{
    std::string text;
    for (const auto& row : read_pane_picture(session.capture(), columns, rows)) {
        for (const pane_cell& cell : row) {
            text += cell.glyph;
        }
        text += '\n';
    }
    return text;
}

// Row `row` (from 1) of an 80 x 25 pane, without its trailing blanks.
inline std::string pane_row(const tmux_session& session, int row)
{
    const std::string text = pane_text(session, 80, 25);
    std::size_t start = 0;
    for (int y = 1; y < row; ++y) {
        start = text.find('\n', start) + 1;
    }
    std::string line = text.substr(start, text.find('\n', start) - start);
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

// Whether the row comes to read `text` within a generous wait.
inline bool row_comes_to_show(const tmux_session& session, int row, const std::string& text)
{
    return eventually([&] { return pane_row(session, row) == text; }, 20);
}

// Whether an 80 x 25 pane comes to hold `text` anywhere within a generous
// wait (longer for a program that is slow to start, such as one under wine).
inline bool pane_comes_to_hold(const tmux_session& session, const std::string& text,
                               double seconds = 20)
{
    return eventually([&] { return pane_text(session, 80, 25).find(text) != std::string::npos; },
                      seconds);
}

// Runs a scene to its end in a UTF-8 locale, keeping every byte it sends to
// the terminal; empty when it did not end, or not with status 0.
inline std::string run_keeping_output(tmux_session& session, const std::string& scene)
{
    const bool ended = session.start_keeping_output(session.program(scene, "C.UTF-8") + "\n" +
                                                    keep_status("status") + report_and_stay) &&
                       session.wait_for_mark("done");
    EXPECT_TRUE(ended);
    EXPECT_EQ(session.read_file("status"), "0\n");
    return ended ? session.sent_bytes() : std::string();
}
