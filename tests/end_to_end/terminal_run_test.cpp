// msgveil in a real terminal: tmux at 80 x 25, the pane read back with its
// colours once the program has ended.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "area_fixture.h"
#include "console/render/code_page_437.h"
#include "converted_records.h"
#include "dos_colors.h"
#include "front/control_record.h"
#include "lease_holder.h"
#include "program_run.h"
#include "program_screen.h"
#include "terminal/pane_checks.h"
#include "terminal/pane_picture.h"
#include "terminal/tmux_session.h"

using namespace textwin;

namespace {

// A pane that runs msgveil once, from the area fixture's directory, and then
// stays as the program left it.
bool start_msgveil(tmux_session& session, const std::string& arguments)
{
    return session.start(shell_quoted(msgveil_program()) + " " + arguments + " 2>stderr\n" +
                         keep_status("status") + report_and_stay);
}

pane_picture pane_of(const tmux_session& session, int columns = 80, int rows = 25)
{
    return read_pane_picture(session.capture(), columns, rows);
}

// The process that the pane's script runs now, as its one child.
int program_of(const tmux_session& session)
{
    const std::string shell = session.query("#{pane_pid}");
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    int child = 0;
    return children >> child ? child : -1;
}

const pane_cell& cell_at(const pane_picture& pane, int x, int y)
{
    return pane[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
}

std::string row_text(const pane_picture& pane, int y)
{
    std::string text;
    for (const pane_cell& cell : pane[static_cast<std::size_t>(y - 1)]) {
        text += cell.glyph.size() == 1 ? cell.glyph : "?";
    }
    return text;
}

// Whether the process has the file open still: a run holds its control file
// open from before its first progress line until after its last, so that a
// run stopped with it open shows its progress line yet, and a run still
// holding it after a capture was converting while it was taken.
bool holds_open(int process, const std::string& file)
{
    struct stat wanted {};
    if (process <= 0 || ::stat(file.c_str(), &wanted) != 0) {
        return false;
    }
    std::error_code error;
    const std::filesystem::directory_iterator descriptors(
        "/proc/" + std::to_string(process) + "/fd", error);
    return !error && std::any_of(begin(descriptors), end(descriptors), [&](const auto& entry) {
        struct stat open {};
        return ::stat(entry.path().c_str(), &open) == 0 && open.st_dev == wanted.st_dev &&
               open.st_ino == wanted.st_ino;
    });
}

// A pane that has started converting an area of a million records.
bool converting(const tmux_session& session)
{
    return eventually(
        [&] { return row_text(pane_of(session), 10).find("Message #") != std::string::npos; }, 30);
}

testing::AssertionResult has_colors(const pane_cell& cell, unsigned char attribute, int x, int y)
{
    const expected_colors colors = expected_colors_of(attribute);
    if (cell.foreground == colors.foreground && cell.background == colors.background) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "column " << x << ", row " << y << ": colours " << cell.foreground << "/"
           << cell.background << ", not " << colors.foreground << "/" << colors.background;
}

// The code page 437 characters from column x of row y, in the attribute's
// colours.
testing::AssertionResult shows_at(const pane_picture& pane, int x, int y, const std::string& text,
                                  unsigned char attribute)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int column = x + static_cast<int>(at);
        const pane_cell& cell = cell_at(pane, column, y);
        const std::string glyph(utf8_glyph(static_cast<unsigned char>(text[at])));
        if (cell.glyph != glyph) {
            return testing::AssertionFailure() << "column " << column << ", row " << y << ": '"
                                               << cell.glyph << "', not '" << glyph << "'";
        }
        if (auto colored = has_colors(cell, attribute, column, y); !colored) {
            return colored;
        }
    }
    return testing::AssertionSuccess();
}

// A plain text somewhere in the row, in the attribute's colours.
testing::AssertionResult shows_in_row(const pane_picture& pane, int y, const std::string& text,
                                      unsigned char attribute)
{
    const std::size_t found = row_text(pane, y).find(text);
    if (found == std::string::npos) {
        return testing::AssertionFailure()
               << "row " << y << " shows \"" << row_text(pane, y) << "\", not \"" << text << "\"";
    }
    return shows_at(pane, static_cast<int>(found) + 1, y, text, attribute);
}

bool rows_are_blank(const pane_picture& pane, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y) {
        if (row_text(pane, y).find_first_not_of(' ') != std::string::npos) {
            return false;
        }
    }
    return true;
}

void expect_banner(const pane_picture& pane)
{
    EXPECT_TRUE(shows_at(pane, 25, 5, "\xC9\xCD\xCD", WHITE_ON_BLUE));
    EXPECT_TRUE(shows_at(pane, 34, 6, "Thank You For", LIGHT_CYAN_ON_BLUE));
    EXPECT_TRUE(shows_at(pane, 38, 7, "Using", LIGHT_CYAN_ON_BLUE));
    EXPECT_TRUE(shows_at(pane, 35, 8, "MSGVEIL 1.1", WHITE_ON_BLUE));
    EXPECT_TRUE(shows_at(pane, 34, 10, "From ", WHITE_ON_BLUE));
    EXPECT_TRUE(shows_at(pane, 39, 10, "VORT", LIGHT_RED_ON_BLUE));
    EXPECT_TRUE(shows_at(pane, 43, 10, "byte", LIGHT_CYAN_ON_BLUE));
    EXPECT_TRUE(shows_at(pane, 56, 11, "\xBC", WHITE_ON_BLUE));
    EXPECT_TRUE(shows_at(pane, 57, 11, "\xDB\xDB", DARK_GREY_ON_BLACK));
    EXPECT_TRUE(shows_at(pane, 28, 12, "\xDB\xDB\xDB", DARK_GREY_ON_BLACK));
}

// The picture as the run left it on a pane of 80 x 25, which it scrolled up
// a line to put the cursor below the picture: the pane with the line that
// went into the scrollback, 26 rows, the picture's 25 and the new line.
pane_picture picture_after_run(const tmux_session& session, int lines_below = 1)
{
    return read_pane_picture(
        session.tmux({"capture-pane", "-p", "-e", "-N", "-S", std::to_string(-lines_below)}).output,
        80, 25 + lines_below);
}

// The program's last word: the banner drawn, the cursor visible at column 1
// of the line below the picture, the terminal as the shell had it.
void expect_ending(const tmux_session& session, const pane_picture& picture)
{
    expect_banner(picture);
    EXPECT_EQ(session.query("#{cursor_x} #{cursor_y}"), "0 24");
    EXPECT_TRUE(rows_are_blank(picture, 26, 26));
    expect_terminal_given_back(session, "stty");
}

void expect_notice_frame(const pane_picture& pane)
{
    EXPECT_TRUE(shows_at(pane, 5, 15, "\xDA\xC4", WHITE_ON_RED));
    EXPECT_TRUE(shows_at(pane, 74, 20, "\xD9", WHITE_ON_RED));
    EXPECT_TRUE(shows_at(pane, 75, 20, "\xDB\xDB", BLACK_ON_BLACK));
}

struct shown_text {
    int row;
    std::string text;
    unsigned char attribute;
};

struct notice_case {
    const char* name;
    std::string arguments;
    std::vector<shown_text> lines;
    std::string error_line;  // for the script, whose standard error is a file
};

}  // namespace

TEST(terminal_run, converts_the_area_and_leaves_only_the_banner)
{
    const area_directory area;
    const file_bytes bytes = record_run(1000, 0, PRIVACY_PRIVATE);
    write_file(area.control_path(), bytes);
    tmux_session session(80, 25);
    ASSERT_TRUE(start_msgveil(session, "/PUBLIC " + shell_quoted(area.path())));
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    const pane_picture pane = picture_after_run(session);
    expect_ending(session, pane);
    EXPECT_TRUE(rows_are_blank(pane, 13, 25));
    EXPECT_EQ(session.read_file("stderr"), "");
    EXPECT_TRUE(read_file(area.control_path()) == converted(bytes, PRIVACY_PUBLIC));
}

TEST(terminal_run, a_notice_that_ends_the_run_stays_under_the_banner_with_status_1)
{
    const area_directory area;
    // Shown as typed: "//m" is no colour, "//S" loses no letter.
    const std::string missing = area.path() + "//msgs//Server/gone";
    const notice_case cases[] = {
        {"usage",
         "",
         {{16, "Insuffecient Command Line Parameters", YELLOW_ON_RED},
          {18, "First Param:", WHITE_ON_RED},
          {18, "/PUBLIC or /PRIVATE", YELLOW_ON_RED},
          {19, "Second Param:", WHITE_ON_RED},
          {19, "<MESSAGE AREA PATH>", YELLOW_ON_RED}},
         "msgveil: usage: msgveil /PUBLIC|/PRIVATE <message area path>\n"},
        {"bad mode",
         "/PUB " + shell_quoted(area.path()),
         {{16, "First Parameter", YELLOW_ON_RED},
          {17, "MUST Be Either", YELLOW_ON_RED},
          {18, "/PUBLIC  ", WHITE_ON_RED},
          {18, "or ", YELLOW_ON_RED},
          {18, "/PRIVATE", WHITE_ON_RED}},
         "msgveil: /PUB: not a mode keyword: use /PUBLIC or /PRIVATE\n"},
        {"open failed",
         "/PRIVATE " + shell_quoted(missing),
         {{17, "Unable To Open", YELLOW_ON_RED}, {18, missing + "/MESSAGE.CTL", WHITE_ON_RED}},
         "msgveil: " + missing + "/MESSAGE.CTL: No such file or directory\n"},
    };
    for (const notice_case& entry : cases) {
        tmux_session session(80, 25);
        ASSERT_TRUE(start_msgveil(session, entry.arguments)) << entry.name;
        ASSERT_TRUE(session.wait_for_mark("done")) << entry.name;
        EXPECT_EQ(session.read_file("status"), "1\n") << entry.name;
        const pane_picture pane = picture_after_run(session);
        expect_ending(session, pane);
        expect_notice_frame(pane);
        for (const shown_text& line : entry.lines) {
            EXPECT_TRUE(shows_in_row(pane, line.row, line.text, line.attribute)) << entry.name;
        }
        EXPECT_EQ(session.read_file("stderr"), entry.error_line) << entry.name;
    }
}

// The one test that waits out the conversion error's pause: a real write
// error, on a full file system, which the notice names as such. The area is
// reached through a name with a markup code in it, which the notice shows
// as typed.
TEST(terminal_run, a_failing_write_shows_the_writing_error_for_its_pause_then_ends_with_status_2)
{
    const area_directory area;
    const full_file_system full(area);
    if (!full.unavailable.empty()) {
        GTEST_SKIP() << full.unavailable;
    }
    ASSERT_EQ(symlink(full.path().c_str(), (area.path() + "/Ysmall").c_str()), 0);
    const std::string typed_path = area.path() + "//Ysmall";
    tmux_session session(80, 25);
    ASSERT_TRUE(start_msgveil(session, "-PUBLIC " + shell_quoted(typed_path)));
    // The picture that showed the notice, which stands only for its pause.
    pane_picture during;
    ASSERT_TRUE(eventually(
        [&] {
            during = pane_of(session);
            return row_text(during, 17).find("Msg Veiling") != std::string::npos;
        },
        30));
    expect_notice_frame(during);
    EXPECT_TRUE(shows_in_row(during, 17, "Msg Veiling Error While Writing", YELLOW_ON_RED));
    EXPECT_TRUE(shows_in_row(during, 18, typed_path, WHITE_ON_RED));
    EXPECT_TRUE(shows_in_row(during, 10, "Message # ", WHITE_ON_BLUE));
    EXPECT_TRUE(shows_in_row(during, 10, "0", YELLOW_ON_BLUE));

    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "2\n");
    const pane_picture pane = picture_after_run(session);
    expect_ending(session, pane);
    EXPECT_TRUE(rows_are_blank(pane, 13, 25)) << "the notice is gone after its pause";
    EXPECT_EQ(session.read_file("stderr"),
              "msgveil: " + typed_path + "/MESSAGE.CTL: record 1: No space left on device\n");
}

namespace {

// Ctrl-C typed once the run converts has ended it with status 130; false
// when the run had ended before the key reached it (a million records take
// about a second on a fast build), and the test runs it again.
bool interrupted_by_typed_key(const tmux_session& session)
{
    session.type_keys("C-c");
    return session.wait_for_mark("done") && session.read_file("status") == "130\n";
}

}  // namespace

TEST(terminal_run, an_interrupt_stops_between_records_and_ends_with_status_130)
{
    const area_directory area;
    constexpr int record_count = 1000000;
    ASSERT_TRUE(make_area(area.path(), record_count));
    const file_bytes before = read_file(area.control_path());
    for (int attempt = 1;; ++attempt) {
        write_file(area.control_path(), before);
        tmux_session session(80, 25);
        ASSERT_TRUE(start_msgveil(session, "/PUBLIC " + shell_quoted(area.path())));
        ASSERT_TRUE(converting(session));
        if (!interrupted_by_typed_key(session)) {
            ASSERT_LT(attempt, 3) << "no run ended by Ctrl-C, status "
                                  << session.read_file("status");
            continue;
        }
        expect_ending(session, picture_after_run(session));

        // Records 1 to some k are converted, the rest are as they were: no
        // record is half done.
        const long finished =
            records_converted_in_order(before, read_file(area.control_path()), PRIVACY_PUBLIC);
        EXPECT_GT(finished, 0);
        EXPECT_LT(finished, record_count - 1) << "the run was to be stopped in the middle";
        EXPECT_EQ(session.read_file("stderr"), "msgveil: " + area.control_path() +
                                                   ": stopped by signal 2 after record " +
                                                   std::to_string(finished) + "\n");
        break;
    }
}

// Of several areas, a stop ends the run in the area it came in: the areas
// after it are not started.
TEST(terminal_run, an_interrupt_in_one_of_several_areas_starts_no_later_one)
{
    const area_directory board;
    const std::string big = board.path() + "/big";
    const std::string later = board.path() + "/later";
    ASSERT_TRUE(make_area(big, 1000000));
    ASSERT_EQ(::mkdir(later.c_str(), 0700), 0);
    const file_bytes big_before = read_file(big + "/MESSAGE.CTL");
    const file_bytes untouched = record_run(5, 0, PRIVACY_PRIVATE);
    for (int attempt = 1;; ++attempt) {
        write_file(big + "/MESSAGE.CTL", big_before);
        write_file(later + "/MESSAGE.CTL", untouched);
        tmux_session session(80, 25);
        ASSERT_TRUE(
            start_msgveil(session, "/PUBLIC " + shell_quoted(big) + " " + shell_quoted(later)));
        ASSERT_TRUE(converting(session));
        if (!interrupted_by_typed_key(session)) {
            ASSERT_LT(attempt, 3) << "no run ended by Ctrl-C, status "
                                  << session.read_file("status");
            continue;
        }
        expect_ending(session, picture_after_run(session));
        EXPECT_TRUE(read_file(later + "/MESSAGE.CTL") == untouched);
        EXPECT_EQ(session.read_file("stderr").rfind(
                      "msgveil: " + big + "/MESSAGE.CTL: stopped by signal 2 after record ", 0),
                  0U)
            << session.read_file("stderr");
        break;
    }
}

// Signals other than Ctrl-C that end a process by default (a user signal, a
// CPU time limit, a real-time signal) stop the run between records as well,
// and the terminal comes back.
TEST(terminal_run, every_stop_signal_ends_the_run_between_records_with_its_status)
{
    const area_directory area;
    ASSERT_TRUE(make_area(area.path(), 1000000));
    const file_bytes before = read_file(area.control_path());
    for (const int signal : {SIGUSR1, SIGXCPU, SIGRTMIN + 2}) {
        // A run that ends before the signal reaches it (a busy machine, a
        // fast build: a million records take about a second) is run again
        // on the area as it was.
        for (int attempt = 1;; ++attempt) {
            write_file(area.control_path(), before);
            tmux_session session(80, 25);
            ASSERT_TRUE(start_msgveil(session, "/PUBLIC " + shell_quoted(area.path())));
            ASSERT_TRUE(converting(session)) << signal;
            const bool signalled = signal_program(program_of(session), signal);
            ASSERT_TRUE(!signalled || session.wait_for_mark("done")) << signal;
            if (!signalled || session.read_file("status") == "0\n") {
                ASSERT_LT(attempt, 3) << "every run ended before signal " << signal;
                continue;
            }
            EXPECT_EQ(session.read_file("status"), std::to_string(128 + signal) + "\n");
            expect_ending(session, picture_after_run(session));
            const long finished =
                records_converted_in_order(before, read_file(area.control_path()), PRIVACY_PUBLIC);
            EXPECT_GT(finished, 0) << signal;
            EXPECT_EQ(session.read_file("stderr"), "msgveil: " + area.control_path() +
                                                       ": stopped by signal " +
                                                       std::to_string(signal) + " after record " +
                                                       std::to_string(finished) + "\n");
            break;
        }
    }
}

// Stopped with SIGSTOP and continued, the run goes on in the background:
// the shell has taken the terminal back with its own settings (here with a
// mark of its own, another interrupt key), and the program ends without
// touching them, which would also stop it for want of the terminal. The
// program runs with SIGTTOU as an interactive shell leaves it.
TEST(terminal_run, stopped_and_continued_in_the_background_it_ends_leaving_the_settings_alone)
{
    const area_directory area;
    ASSERT_TRUE(make_area(area.path(), 1000000));
    const file_bytes before = read_file(area.control_path());
    // A run that ends before the stop reaches it is run again.
    for (int attempt = 1;; ++attempt) {
        write_file(area.control_path(), before);
        tmux_session session(80, 25);
        ASSERT_TRUE(session.start(
            "set -m\nenv --default-signal=TTOU,TTIN " + shell_quoted(msgveil_program()) +
            " /PUBLIC " + shell_quoted(area.path()) + " 2>stderr\n" + keep_status("stop_status") +
            "stty echo ixon intr ^X\n" + mark("stopped") +
            "while [ ! -e resume ]; do sleep 0.02; done\n"
            "kill -CONT %1\nwait %1\n" +
            keep_status("status") + report_and_stay));
        ASSERT_TRUE(converting(session));
        const bool signalled = signal_program(program_of(session), SIGSTOP);
        ASSERT_TRUE(!signalled || session.wait_for_mark("stopped"));
        if (!signalled || session.read_file("stop_status") == "0\n") {
            ASSERT_LT(attempt, 3) << "every run ended before it could be stopped";
            continue;
        }
        EXPECT_EQ(session.read_file("stop_status"), std::to_string(128 + SIGSTOP) + "\n");
        session.touch("resume");
        ASSERT_TRUE(session.wait_for_mark("done"));
        EXPECT_EQ(session.read_file("status"), "0\n");
        EXPECT_TRUE(read_file(area.control_path()) == converted(before, PRIVACY_PUBLIC));
        EXPECT_NE(session.read_file("stty").find("intr = ^X;"), std::string::npos)
            << session.read_file("stty");
        EXPECT_EQ(session.read_file("stderr"), "");
        break;
    }
}

// What the terminal showed goes into its scrollback before the picture is
// drawn, and on a terminal larger than the screen nothing stale stays
// around the picture.
TEST(terminal_run, pushes_what_the_terminal_showed_into_the_scrollback)
{
    const area_directory area;
    write_file(area.control_path(), record_run(100, 0, PRIVACY_PRIVATE));
    tmux_session session(132, 43);
    ASSERT_TRUE(session.start("for n in $(seq 1 60); do echo \"line $n of the shell\"; done\n" +
                              shell_quoted(msgveil_program()) + " /PUBLIC " +
                              shell_quoted(area.path()) + " 2>stderr\n" + keep_status("status") +
                              report_and_stay));
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");

    const pane_picture pane = pane_of(session, 132, 43);
    expect_banner(pane);
    EXPECT_TRUE(rows_are_blank(pane, 13, 43));
    for (int y = 1; y <= 12; ++y) {
        EXPECT_EQ(row_text(pane, y).find_first_not_of(' ', 80), std::string::npos) << "row " << y;
    }
    const std::string history = session.tmux({"capture-pane", "-p", "-S", "-", "-E", "-1"}).output;
    std::size_t at = 0;
    for (int n = 1; n <= 60; ++n) {
        const std::string line = "line " + std::to_string(n) + " of the shell\n";
        at = history.find(line, at);
        ASSERT_NE(at, std::string::npos) << "not in the scrollback: " << line;
    }
}

// The reason of a failure goes to standard error also when that is the
// terminal: once the terminal is given back, on a line of its own below the
// picture (or alone, when the picture went to a file).
TEST(terminal_run, the_reason_of_a_failure_stands_on_its_own_line_below_the_picture)
{
    const area_directory area;
    const std::string missing = area.path() + "/gone";
    const std::string reason = "msgveil: " + missing + "/MESSAGE.CTL: No such file or directory";
    for (const bool picture_to_file : {false, true}) {
        tmux_session session(80, 30);
        ASSERT_TRUE(session.start(shell_quoted(msgveil_program()) + " /PUBLIC " +
                                  shell_quoted(missing) + (picture_to_file ? " > picture" : "") +
                                  "\n" + keep_status("status") + report_and_stay));
        ASSERT_TRUE(session.wait_for_mark("done"));
        EXPECT_EQ(session.read_file("status"), "1\n");
        const pane_picture pane = pane_of(session, 80, 30);
        if (picture_to_file) {
            EXPECT_EQ(row_text(pane, 1).substr(0, reason.size()), reason);
            EXPECT_TRUE(rows_are_blank(pane, 2, 30));
            continue;
        }
        expect_banner(pane);
        expect_notice_frame(pane);
        EXPECT_EQ(row_text(pane, 26).substr(0, reason.size()), reason);
        EXPECT_TRUE(rows_are_blank(pane, 27, 30));
        expect_terminal_given_back(session, "stty");
    }
}

// The progress line shows the record's number as the file holds it, 0 to
// 65535, never a negative one: numbers of one, two, three and five digits in
// turn, two in five above 32767, sampled in a run stopped for each sample so
// that the pane holds still while it is read. What each line holds,
// whatever came before it, the front-end test of the status window shows
// cell by cell; a frame that the frame keeper draws while the line is being
// written may still mix two lines.
TEST(terminal_run, the_progress_line_shows_message_numbers_from_0_to_65535)
{
    const area_directory area;
    constexpr long record_count = 1000000;
    ASSERT_TRUE(make_area(area.path(), record_count));
    file_bytes bytes = read_file(area.control_path());
    const std::uint16_t numbers[] = {65535, 7, 40000, 12, 313};
    for (long at = 0; at < record_count; ++at) {
        const std::uint16_t number = numbers[static_cast<std::size_t>(at) % std::size(numbers)];
        bytes[static_cast<std::size_t>(at) * CTL_RECORD_SIZE + 1] = number & 0xFFu;
        bytes[static_cast<std::size_t>(at) * CTL_RECORD_SIZE + 2] = number >> 8u;
    }
    write_file(area.control_path(), bytes);

    // A run that ends before the first sample (a busy machine, a fast
    // build) is run again, on the area as it is now: the numbers stay.
    int samples = 0;
    for (int attempt = 0; attempt < 3 && samples == 0; ++attempt) {
        tmux_session session(80, 25);
        ASSERT_TRUE(start_msgveil(session, "/PUBLIC " + shell_quoted(area.path())));
        ASSERT_TRUE(converting(session));
        const int program = program_of(session);
        for (; samples < 12 && signal_program(program, SIGSTOP); ++samples) {
            // Stopped, the program sends nothing more: the pane settles.
            std::string last;
            (void)eventually(
                [&] {
                    const std::string now = session.capture();
                    const bool still = now == last;
                    last = now;
                    return still;
                },
                10, std::chrono::milliseconds(50));
            // Stopped after its control file's close, the run may be taking
            // its window away or drawing the banner: its conversion is over.
            const bool over = !holds_open(program, area.control_path());
            (void)signal_program(program, SIGCONT);
            if (over) {
                break;
            }
            const pane_picture picture = read_pane_picture(last, 80, 25);
            const std::string row = row_text(picture, 10);
            const std::string line = row.substr(STATUS_LEFT - 1, STATUS_RIGHT - STATUS_LEFT + 1);
            EXPECT_EQ(line.find('-'), std::string::npos) << "'" << line << "'";
            const std::size_t digits = line.find_first_of("0123456789");
            ASSERT_NE(digits, std::string::npos) << "'" << line << "'";
            EXPECT_LE(std::stol(line.substr(digits)), 65535) << "'" << line << "'";
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        ASSERT_TRUE(session.wait_for_mark("done"));
        EXPECT_EQ(session.read_file("status"), "0\n");
    }
    EXPECT_GT(samples, 0);
}

// Several areas, one missing: its notice shows, goes after its pause, and
// the next area has a status window of its own; at the end the banner
// stands alone and the status is the missing area's.
TEST(terminal_run, of_several_areas_a_failed_one_shows_its_notice_and_the_run_goes_on)
{
    const area_directory board;
    const std::string gone = board.path() + "/gone";
    const std::string good = board.path() + "/good";
    ASSERT_EQ(::mkdir(good.c_str(), 0700), 0);
    const file_bytes bytes = record_run(1000, 0, PRIVACY_PRIVATE);
    write_file(good + "/MESSAGE.CTL", bytes);
    tmux_session session(80, 25);
    ASSERT_TRUE(start_msgveil(session, "/PUBLIC " + shell_quoted(gone) + " " + shell_quoted(good)));
    // The picture that showed the notice, which stands only for its pause.
    pane_picture during;
    ASSERT_TRUE(eventually(
        [&] {
            during = pane_of(session);
            return row_text(during, 17).find("Unable To Open") != std::string::npos;
        },
        30));
    expect_notice_frame(during);
    EXPECT_TRUE(shows_in_row(during, 18, gone + "/MESSAGE.CTL", WHITE_ON_RED));
    EXPECT_TRUE(shows_in_row(during, 9, "PUBLIC Messages", YELLOW_ON_BLUE));

    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "1\n");
    const pane_picture pane = picture_after_run(session);
    expect_ending(session, pane);
    EXPECT_TRUE(rows_are_blank(pane, 13, 25)) << "the notice went after its pause";
    EXPECT_EQ(session.read_file("stderr"),
              "msgveil: " + gone + "/MESSAGE.CTL: No such file or directory\n");
    EXPECT_TRUE(read_file(good + "/MESSAGE.CTL") == converted(bytes, PRIVACY_PUBLIC));
}

// The shell's next line after a run starts at column 1 of its own line, below
// the picture (which it scrolls up on a terminal of its height), not in the
// picture's last row.
TEST(terminal_run, the_shell_s_next_line_starts_below_the_picture)
{
    const area_directory area;
    write_file(area.control_path(), record_run(10, 0, PRIVACY_PRIVATE));
    for (const int rows : {25, 30}) {
        tmux_session session(80, rows);
        ASSERT_TRUE(session.start(shell_quoted(msgveil_program()) + " /PUBLIC " +
                                  shell_quoted(area.path()) + " 2>stderr\necho rc=$?\n" +
                                  report_and_stay));
        ASSERT_TRUE(session.wait_for_mark("done"));
        // On 25 rows the picture went up two lines: one for the cursor, one
        // for the echo's own new line.
        const int gone = rows == 25 ? 2 : 0;
        const pane_picture pane = read_pane_picture(
            session
                .tmux({"capture-pane", "-p", "-e", "-N", "-S", std::to_string(-std::max(gone, 0))})
                .output,
            80, rows + gone);
        expect_banner(pane);
        EXPECT_EQ(row_text(pane, 26).substr(0, 5), "rc=0 ") << rows << " rows";
        EXPECT_TRUE(rows_are_blank(pane, 13, 25)) << rows << " rows";
        EXPECT_EQ(session.query("#{cursor_x}"), "0");
    }
}

// The same in GNU screen, inside the pane: screen keeps its own window of
// the pane's size and shows it there.
TEST(terminal_run, in_gnu_screen_the_shell_s_next_line_starts_below_the_picture)
{
    if (run_program({"screen", "-v"}).output.find("Screen version") == std::string::npos) {
        GTEST_SKIP() << "GNU screen is not installed";
    }
    const area_directory area;
    write_file(area.control_path(), record_run(10, 0, PRIVACY_PRIVATE));
    tmux_session session(80, 25);
    const std::string inside = shell_quoted(msgveil_program()) + " /PUBLIC " +
                               shell_quoted(area.path()) + " 2>stderr; echo rc=$?; " +
                               "printf '\\033]2;done\\033\\\\'; exec sleep 600";
    // screen runs its windows in a daemon of its own, which outlives the
    // pane: it is told to quit by its name at the end, whatever the checks.
    const std::string screen_name = "msgveil-test-" + std::to_string(getpid());
    const struct quit_screen {
        std::string name;
        ~quit_screen() { (void)run_program({"screen", "-S", name, "-X", "quit"}); }
    } quit{screen_name};
    ASSERT_TRUE(session.start("SCREENRC=/dev/null exec screen -q -S " + screen_name + " sh -c " +
                              shell_quoted(inside) + "\n"));
    ASSERT_TRUE(eventually(
        [&] { return pane_text(session, 80, 25).find("rc=") != std::string::npos; }, 60));
    const pane_picture pane = pane_of(session);
    int shell_row = 0;
    for (int y = 1; y <= 25; ++y) {
        if (row_text(pane, y).find("rc=") != std::string::npos) {
            shell_row = y;
        }
    }
    EXPECT_EQ(row_text(pane, shell_row).substr(0, 5), "rc=0 ") << pane_text(session, 80, 25);
    EXPECT_NE(pane_text(session, 80, 25).find("Thank You For"), std::string::npos);
}

namespace {

// A pane whose shell has job control and runs msgveil on an area of a
// million records: Ctrl-Z, once it converts, stops it and the shell goes on
// with `after_stop`.
bool start_job(tmux_session& session, const area_directory& area, const std::string& after_stop)
{
    return session.start("set -m\nenv --default-signal=TTOU,TTIN " +
                         shell_quoted(msgveil_program()) + " /PUBLIC " + shell_quoted(area.path()) +
                         " 2>stderr\n" + keep_status("stop_status") + after_stop +
                         keep_status("status") + report_and_stay);
}

// Ctrl-Z typed while the job converts stops it.
bool stopped_by_typed_key(const tmux_session& session)
{
    session.type_keys("C-z");
    return session.wait_for_file("stop_status") &&
           session.read_file("stop_status") == std::to_string(128 + SIGTSTP) + "\n";
}

// The middle of a control file held under a record lock by the test, as
// another program updating records there would hold it: a run converts up to
// it and waits there, its progress line shown, until the test lets go, so
// that it cannot end before the test has seen what it needs. The run waits
// for a lock up to the kernel's lease-break time, made long enough for the
// whole test (as the superuser; otherwise it stays as it is, 45 s unless
// someone changed it). Nothing else of the test may open the file while it
// holds the lock: any close of the file by the process lets go of it.
class held_middle {
public:
    explicit held_middle(const std::string& path, long record_count)
        : descriptor_(::open(path.c_str(), O_RDWR | O_CLOEXEC))
    {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = record_count / 2 * CTL_RECORD_SIZE;
        lock.l_len = CTL_RECORD_SIZE;
        held_ = descriptor_ >= 0 && ::fcntl(descriptor_, F_SETLK, &lock) == 0;
    }
    ~held_middle() { let_go(); }
    held_middle(const held_middle&) = delete;
    held_middle& operator=(const held_middle&) = delete;

    bool held() const { return held_; }

    void let_go()
    {
        if (descriptor_ >= 0) {
            (void)::close(descriptor_);
            descriptor_ = -1;
        }
    }

private:
    lease_break_time long_wait_{300};
    int descriptor_;
    bool held_ = false;
};

}  // namespace

// Put in the background, the run draws nothing: what the shell writes stays
// as it is, and a run that ends there leaves the screen alone, its end told
// by its status alone.
TEST(terminal_run, in_the_background_it_converts_on_and_leaves_the_screen_alone)
{
    const area_directory area;
    constexpr long record_count = 1000000;
    ASSERT_TRUE(make_area(area.path(), record_count));
    const file_bytes before = read_file(area.control_path());
    held_middle held(area.control_path(), record_count);
    ASSERT_TRUE(held.held());
    tmux_session session(80, 25);
    ASSERT_TRUE(
        start_job(session, area, "bg %1\necho typed in the shell\n" + mark("bg") + "wait %1\n"));
    ASSERT_TRUE(converting(session));
    ASSERT_TRUE(stopped_by_typed_key(session)) << "status " << session.read_file("stop_status");
    ASSERT_TRUE(session.wait_for_mark("bg"));
    const std::string in_background = session.capture();
    held.let_go();
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    EXPECT_EQ(session.capture(), in_background);
    EXPECT_NE(pane_text(session, 80, 25).find("typed in the shell"), std::string::npos);
    EXPECT_EQ(pane_text(session, 80, 25).find("Thank You"), std::string::npos);
    EXPECT_EQ(session.read_file("stderr"), "");
    EXPECT_TRUE(read_file(area.control_path()) == converted(before, PRIVACY_PUBLIC));
    expect_terminal_given_back(session, "stty");
}

// Brought back to the foreground, the run draws its whole picture again,
// over whatever the shell did to the screen meanwhile (here a clear), and
// ends as a run in front does.
TEST(terminal_run, brought_back_to_the_foreground_it_draws_the_picture_as_it_now_is)
{
    const area_directory area;
    constexpr long record_count = 1000000;
    ASSERT_TRUE(make_area(area.path(), record_count));
    const file_bytes before = read_file(area.control_path());
    held_middle held(area.control_path(), record_count);
    ASSERT_TRUE(held.held());
    tmux_session session(80, 25);
    ASSERT_TRUE(start_job(session, area, "bg %1\nclear\nfg %1\n"));
    ASSERT_TRUE(converting(session));
    ASSERT_TRUE(stopped_by_typed_key(session)) << "status " << session.read_file("stop_status");
    held.let_go();
    ASSERT_TRUE(session.wait_for_mark("done"));
    EXPECT_EQ(session.read_file("status"), "0\n");
    expect_ending(session, picture_after_run(session));
    EXPECT_TRUE(read_file(area.control_path()) == converted(before, PRIVACY_PUBLIC));
}
