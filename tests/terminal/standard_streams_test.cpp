// A Turbo-C-style program's printf, cout, scanf and cin work in the
// console's screen as they worked on DOS, and its children find the
// terminal and leave it to the program again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pane_checks.h"

namespace {

std::string stdio_program(const std::string& scene)
{
    return "LC_ALL=C.UTF-8 " + shell_quoted(STDIO_PROGRAMS) + " " + scene + " 2>stderr\n" +
           keep_status("status") + report_and_stay;
}

std::vector<std::string> pane_rows(const tmux_session& session)
{
    std::vector<std::string> rows;
    const std::string text = pane_text(session, 80, 25);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string row = text.substr(start, end - start);
        while (!row.empty() && row.back() == ' ') {
            row.pop_back();
        }
        rows.push_back(row);
        start = end + 1;
    }
    return rows;
}

bool rows_come_to_show(const tmux_session& session, const std::vector<std::string>& wanted)
{
    return eventually(
        [&] {
            const std::vector<std::string> rows = pane_rows(session);
            return rows.size() >= wanted.size() &&
                   std::equal(wanted.begin(), wanted.end(), rows.begin());
        },
        20);
}

std::string shown(const tmux_session& session)
{
    std::string all;
    for (const std::string& row : pane_rows(session)) {
        all += row + "|\n";
    }
    return all;
}

}  // namespace

// Output lands at the cursor in order with the console calls, wraps at the
// screen's edge whatever the window, and scrolls the whole screen; each
// character keeps the attribute of its cell (blue here, from clrscr).
TEST(standard_streams, output_lands_at_the_cursor_in_the_screens_rules)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(stdio_program("mix")));
    std::vector<std::string> wanted(25);
    wanted[1] = "         printf at 10,3 cputs";
    wanted[2] = "cout 42";
    wanted[3] = "puts";
    wanted[4] = "A       B";
    const std::string long_text = "past the window: the screen's rules, not the window's";
    // Column 40 to the screen's edge, then on at the next row.
    wanted[8] = std::string(39, ' ') + long_text.substr(0, 40);
    wanted[9] = long_text.substr(41);
    wanted[23] = "bottom line";
    wanted[24] = "scrolled";
    EXPECT_TRUE(rows_come_to_show(session, wanted)) << shown(session);
    const pane_picture picture = read_pane_picture(session.capture(), 80, 25);
    EXPECT_EQ(picture[1][9].background, 44);
    EXPECT_EQ(picture[24][0].background, 44);
    EXPECT_EQ(session.query("#{cursor_x} #{cursor_y}"), "8 24");
    session.type_keys("x");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    expect_terminal_given_back(session, "stty");
}

// scanf, cin and cgets read lines with their keys echoed at the cursor;
// Backspace takes one back, and a UTF-8 é is one key, 130.
TEST(standard_streams, input_is_echoed_at_the_cursor)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(stdio_program("line")));
    ASSERT_TRUE(rows_come_to_show(session, {"Name?"}));
    session.type_keys("Bob");
    (void)session.tmux({"send-keys", "Enter"});
    ASSERT_TRUE(rows_come_to_show(session, {"Name? Bob", "Hello, Bob!", "Age?"})) << shown(session);
    (void)session.tmux({"send-keys", "7", "BSpace", "4", "2", "Enter"});
    ASSERT_TRUE(
        rows_come_to_show(session, {"Name? Bob", "Hello, Bob!", "Age? 42", "Age 42", "Word:"}))
        << shown(session);
    (void)session.tmux({"send-keys", "-H", "c3", "a9"});
    (void)session.tmux({"send-keys", "x", "BSpace", "a", "b", "Enter"});
    EXPECT_TRUE(rows_come_to_show(session, {"Name? Bob", "Hello, Bob!", "Age? 42", "Age 42",
                                            "Word: \u00e9ab", "cgets 3: 130 97 98"}))
        << shown(session);
    session.type_keys("x");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
}

// A menu driven by the arrows, typed ahead of it in one go, and printf for
// the choice: the bar and the line where DOS showed them.
TEST(standard_streams, a_menu_moves_with_the_arrows_and_prints_the_choice)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(stdio_program("menu")));
    ASSERT_TRUE(eventually(
        [&] { return pane_text(session, 80, 25).find("M A I N") != std::string::npos; }, 20));
    for (const char* key : {"Down", "Down", "Up", "End", "Up", "Enter"}) {
        session.type_keys(key);
    }
    ASSERT_TRUE(eventually([&] { return pane_rows(session)[11] == "chose Print"; }, 20))
        << shown(session);
    const pane_picture picture = read_pane_picture(session.capture(), 80, 25);
    for (int row = 4; row < 8; ++row) {
        EXPECT_EQ(picture[static_cast<std::size_t>(row)][30].background, row == 6 ? 46 : 40)
            << "row " << row + 1;
    }
    EXPECT_EQ(pane_rows(session)[6], "                              Print");
    session.type_keys("Escape");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
}

// A child of system() writes to the terminal itself; when it ends, the
// program's whole picture comes back.
TEST(standard_streams, a_child_writes_and_the_picture_comes_back)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(stdio_program("system")));
    ASSERT_TRUE(session.wait_for_file("child_ran"));
    EXPECT_TRUE(eventually(
        [&] { return pane_text(session, 80, 25).find("child output") != std::string::npos; }, 20))
        << shown(session);
    session.touch("child_go");
    std::vector<std::string> wanted(25);
    wanted[0] = "parent picture";
    wanted[9] = "back";
    EXPECT_TRUE(rows_come_to_show(session, wanted)) << shown(session);
    session.type_keys("x");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
}

// A forked child that prints and calls exit leaves the parent's terminal as
// the parent has it: raw, no echo, auto-wrap off.
TEST(standard_streams, a_forked_child_that_exits_gives_nothing_back)
{
    tmux_session session(80, 25);
    ASSERT_TRUE(session.start(stdio_program("fork")));
    ASSERT_TRUE(session.wait_for_file("after"));
    EXPECT_EQ(session.read_file("after"), "0\n");
    // The child's line stands where it wrote it, after the parent's text.
    ASSERT_TRUE(eventually(
        [&] {
            const std::vector<std::string> rows = pane_rows(session);
            return rows.size() > 2 && rows[0].rfind("before fork", 0) == 0 &&
                   rows[2] == "after child";
        },
        20))
        << shown(session);
    const std::string during =
        run_program({"stty", "-a", "-F", session.query("#{pane_tty}")}).output;
    EXPECT_NE(during.find("-echo "), std::string::npos) << during;
    EXPECT_NE(during.find("-icanon"), std::string::npos) << during;
    EXPECT_EQ(session.query("#{wrap_flag}"), "0");
    session.type_keys("x");
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    expect_terminal_given_back(session, "stty");
}

// In a Latin-1 locale the terminal gets the Latin-1 bytes of the letters it
// has, and an ASCII stand-in for the rest.
TEST(standard_streams, a_latin1_terminal_gets_latin1_letters)
{
    tmux_session session(80, 25);
    const std::string locales = session.path("locales");
    std::filesystem::create_directories(locales);
    const program_run made = run_program(
        {"localedef", "-i", "en_US", "-f", "ISO-8859-1", locales + "/en_US.ISO-8859-1"});
    if (made.status != 0) {
        GTEST_SKIP() << "no Latin-1 locale could be made (localedef and the locales' sources, "
                        "Debian's locales package): "
                     << made.error_output;
    }
    // The C library's newlocale keeps a copy of LOCPATH that it never frees.
    std::ofstream(session.path("leaks")) << "leak:__argz_add_sep\n";
    ASSERT_TRUE(session.start_keeping_output(
        "LSAN_OPTIONS=suppressions=leaks LOCPATH=" + shell_quoted(locales) +
        " LC_ALL=en_US.ISO-8859-1 " + shell_quoted(STDIO_PROGRAMS) + " letters 2>stderr\n" +
        keep_status("status") + report_and_stay));
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    const std::string sent = session.sent_bytes();
    EXPECT_NE(sent.find("\xe9t\xfc--"), std::string::npos) << sent;
}
