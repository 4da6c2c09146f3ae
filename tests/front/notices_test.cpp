/*
 * Each test runs a notice in a child process through run_to_end and checks what comes back: the
 * text and colours in the box, the sound and delay events, and how the run ended. Tables hold the
 * expected values and the helpers compare them with the capture. A notice that gives the screen
 * back leaves no text to read afterwards, so the tests compare the whole screen there, or raise a
 * stop signal beforehand to catch the box while it is still up.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "front/notices.h"
#include "process_capture.h"
#include "program_screen.h"
#include "screen_fixture.h"
#include <textwin/console.h>

namespace {

struct shown_piece {
    // Counted from the notice's top edge, so 1 is the first row of text.
    int row;
    const char* text;
    int attribute;
};

struct notice_case {
    std::int16_t kind;
    // What show_notice is given to display, null for the kinds that take no text of their own.
    const char* text;
    std::vector<const char*> lines;  // rows 1 to 4 as shown
    std::vector<shown_piece> pieces;
};

// The events expected of one siren: eight tones falling from 800 to 100 hertz, each followed by
// its delay, then silence, 17 events in all. With 50 milliseconds a tone it lasts 400.
std::vector<console_event> siren(unsigned tone_milliseconds)
{
    std::vector<console_event> events;
    // The unsigned counter cannot wrap: the step after 100 gives 0, which ends the loop.
    for (unsigned hertz = 800; hertz >= 100; hertz -= 100) {
        events.push_back({EVENT_SOUND, hertz});
        events.push_back({EVENT_DELAY, tone_milliseconds});
    }
    events.push_back({EVENT_NOSOUND, 0});
    return events;
}

void expect_events(const std::vector<console_event>& actual,
                   const std::vector<console_event>& expected)
{
    // A differing count leaves this helper here, which keeps the loop below from reading past the
    // end of the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t at = 0; at < expected.size(); ++at) {
        EXPECT_EQ(actual[at].kind, expected[at].kind) << "event " << at;
        EXPECT_EQ(actual[at].value, expected[at].value) << "event " << at;
    }
}

void expect_notice(const process_ending& ending, const notice_case& entry)
{
    // The captured rows come without the blanks at both ends, so the expected lines say nothing
    // about how the text is centred; an empty string stands for a blank row.
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(captured_line(ending, NOTICE_TEXT_LEFT, NOTICE_TEXT_RIGHT, NOTICE_TOP + row),
                  entry.lines[static_cast<std::size_t>(row - 1)])
            << "kind " << entry.kind << ", row " << row;
    }
    // Only the first cell of each piece is checked for its colour. A piece that is missing from
    // its row gives -1, which matches no expected attribute.
    for (const shown_piece& piece : entry.pieces) {
        EXPECT_EQ(attribute_of_text(ending, NOTICE_TEXT_LEFT, NOTICE_TEXT_RIGHT,
                                    NOTICE_TOP + piece.row, piece.text),
                  piece.attribute)
            << "kind " << entry.kind << ": " << piece.text;
    }
    // The frame, in white on red, and the black shadow.
    EXPECT_EQ(captured_character(ending, 5, NOTICE_TOP), 218);
    EXPECT_EQ(captured_attribute(ending, 5, NOTICE_TOP), WHITE_ON_RED);
    EXPECT_EQ(captured_character(ending, 76, 21), 219);
    EXPECT_EQ(captured_attribute(ending, 76, 21), 0);
}

// The notices after which show_notice does not return, with the rows and colours each must show.
// The table is built once and outlives the call, so handing out a reference to it is sound.
const std::vector<notice_case>& notices_that_end_the_run()
{
    static const std::vector<notice_case> cases{
        {NOTICE_USAGE,
         nullptr,
         {"Insuffecient Command Line Parameters", "", "First Param:   /PUBLIC or /PRIVATE",
          "Second Param:  <MESSAGE AREA PATH>"},
         {{1, "Insuffecient", YELLOW_ON_RED},
          {3, "First Param:", WHITE_ON_RED},
          {3, "/PUBLIC or /PRIVATE", YELLOW_ON_RED},
          {4, "Second Param:", WHITE_ON_RED},
          {4, "<MESSAGE AREA PATH>", YELLOW_ON_RED}}},
        {NOTICE_BAD_MODE,
         nullptr,
         {"First Parameter", "MUST Be Either", "/PUBLIC  or /PRIVATE", ""},
         {{1, "First Parameter", YELLOW_ON_RED},
          {2, "MUST Be Either", YELLOW_ON_RED},
          {3, "/PUBLIC", WHITE_ON_RED},
          {3, "or", YELLOW_ON_RED},
          {3, "/PRIVATE", WHITE_ON_RED}}},
        // The path is shown as typed: "//m" is two slashes and a letter,
        // not a colour, and "//S" keeps both slashes.
        {NOTICE_OPEN_FAILED,
         "/bbs//msgs/area1//Server/MESSAGE.CTL",
         {"", "Unable To Open", "/bbs//msgs/area1//Server/MESSAGE.CTL", ""},
         {{2, "Unable To Open", YELLOW_ON_RED},
          {3, "/bbs//msgs/area1//Server/MESSAGE.CTL", WHITE_ON_RED}}},
    };
    return cases;
}

}  // namespace

TEST(notices, each_ending_notice_shows_its_lines_sounds_the_siren_and_ends_with_status_1)
{
    for (const notice_case& entry : notices_that_end_the_run()) {
        const process_ending ending = run_to_end([&] {
            // The child inherits the console as the test process left it, so each run starts from
            // a reset one.
            reset_console();
            show_notice(entry.kind, entry.text);
        });
        EXPECT_FALSE(ending.returned) << "kind " << entry.kind;
        EXPECT_EQ(ending.status, 1) << "kind " << entry.kind;
        expect_notice(ending, entry);
        expect_events(ending.events, siren(50));
    }
}

TEST(notices, the_reading_and_writing_errors_sound_a_short_siren_pause_and_give_the_screen_back)
{
    // The reference picture is made in the test process with the same two calls that each child
    // makes before its notice, so an equal screen means that every cell and attribute was put
    // back.
    reset_console();
    fill_screen_pattern();
    const std::string before = whole_screen();
    for (const std::int16_t kind : {NOTICE_CONVERT_FAILED, NOTICE_WRITE_FAILED}) {
        const process_ending ending = run_to_end([&] {
            reset_console();
            fill_screen_pattern();
            show_notice(kind, "/bbs//Yarea");
        });
        EXPECT_TRUE(ending.returned) << kind;
        EXPECT_EQ(ending.screen, before) << kind;
        std::vector<console_event> expected = siren(25);
        // The pause follows the siren's closing silence: 200 milliseconds of tones, then 3500 with
        // the notice still up.
        expected.push_back({EVENT_DELAY, 3500});
        expect_events(ending.events, expected);
    }
}

// A run that goes on with its next area takes every notice away after its
// siren and pause, the open failure's too; each says what failed.
TEST(notices, a_passing_notice_shows_what_failed_then_gives_the_screen_back)
{
    struct passing_case {
        std::int16_t kind;
        const char* headline;
        // The open failure sounds the longer tone even when it is passing; the two conversion
        // errors sound the short one.
        unsigned tone_milliseconds;
    };
    const passing_case cases[] = {{NOTICE_OPEN_FAILED, "Unable To Open", 50},
                                  {NOTICE_CONVERT_FAILED, "Msg Veiling Error While Reading", 25},
                                  {NOTICE_WRITE_FAILED, "Msg Veiling Error While Writing", 25}};
    reset_console();
    fill_screen_pattern();
    const std::string before = whole_screen();
    for (const passing_case& entry : cases) {
        // The signal is already noted when the notice starts, so the notice ends the process
        // during its siren, before the screen is given back. That leaves the headline and the path
        // in the capture to be read.
        const process_ending during = run_to_end([&] {
            console_defer_stop_signals();
            reset_console();
            fill_screen_pattern();
            (void)std::raise(SIGTERM);
            show_passing_notice(entry.kind, "/bbs//Yarea");
        });
        EXPECT_EQ(captured_line(during, NOTICE_TEXT_LEFT, NOTICE_TEXT_RIGHT, NOTICE_TOP + 2),
                  entry.headline);
        EXPECT_EQ(captured_line(during, NOTICE_TEXT_LEFT, NOTICE_TEXT_RIGHT, NOTICE_TOP + 3),
                  "/bbs//Yarea");

        // The same notice without a signal runs its full course, which shows the return, the
        // restored screen and the complete list of events.
        const process_ending ending = run_to_end([&] {
            reset_console();
            fill_screen_pattern();
            show_passing_notice(entry.kind, "/bbs//Yarea");
        });
        EXPECT_TRUE(ending.returned) << entry.headline;
        EXPECT_EQ(ending.screen, before) << entry.headline;
        std::vector<console_event> expected = siren(entry.tone_milliseconds);
        expected.push_back({EVENT_DELAY, 3500});
        expect_events(ending.events, expected);
    }
}

// A stop signal ends the notice at once, which also shows the reading error's
// lines as they stand during its pause; the failure's status stands, as the
// stop's would say that everything so far was converted.
TEST(notices, a_stop_signal_during_the_siren_ends_the_process_at_once_with_the_failures_status)
{
    const process_ending ending = run_to_end([] {
        // With stop signals deferred, the raise below is only noted and the child lives on to show
        // the notice; otherwise SIGTERM would end it before anything was drawn.
        console_defer_stop_signals();
        reset_console();
        (void)std::raise(SIGTERM);
        show_notice(NOTICE_CONVERT_FAILED, "/bbs//Yarea");
    });
    ASSERT_FALSE(ending.returned);
    // The stop's own status would be 128 + 15 = 143.
    EXPECT_EQ(ending.status, 2);
    expect_notice(ending, {NOTICE_CONVERT_FAILED,
                           nullptr,
                           {"", "Msg Veiling Error While Reading", "/bbs//Yarea", ""},
                           {{2, "Msg Veiling Error While Reading", YELLOW_ON_RED},
                            {3, "/bbs//Yarea", WHITE_ON_RED}}});
    // The siren is cut off after its first tone: the speaker is silenced and neither the other
    // seven tones nor the pause follow.
    expect_events(ending.events, {{EVENT_SOUND, 800}, {EVENT_DELAY, 25}, {EVENT_NOSOUND, 0}});
}
