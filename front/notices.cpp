#include "front/notices.h"

#include <array>

#include "front/process_end.h"
#include <textwin/console.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

#ifdef _WIN32
#include <string>

#include "console/windows/windows_text.h"
#endif

namespace {

constexpr std::int16_t NOTICE_BACKGROUND = RED;

enum notice_writer {
    WRITE_LINE,           // the line's own text, markup obeyed
    WRITE_TEXT_AS_TYPED,  // the caller's text (a path), slashes and all
};

struct notice_line {
    std::int16_t kind;
    std::int16_t row;
    std::int16_t foreground;
    notice_writer writer;
    const char* text;
};

// In the order written; rows not named stay empty.
constexpr std::array<notice_line, 12> notice_lines{{
    {NOTICE_USAGE, 1, YELLOW, WRITE_LINE, "Insuffecient Command Line Parameters"},
    {NOTICE_USAGE, 3, WHITE, WRITE_LINE, "First Param: //Y  /PUBLIC or /PRIVATE"},
    {NOTICE_USAGE, 4, WHITE, WRITE_LINE, "Second Param://Y  <MESSAGE AREA PATH>"},
    {NOTICE_BAD_MODE, 1, YELLOW, WRITE_LINE, "First Parameter"},
    {NOTICE_BAD_MODE, 2, YELLOW, WRITE_LINE, "MUST Be Either"},
    {NOTICE_BAD_MODE, 3, WHITE, WRITE_LINE, "/PUBLIC  //Yor //W/PRIVATE"},
    {NOTICE_OPEN_FAILED, 2, YELLOW, WRITE_LINE, "Unable To Open"},
    {NOTICE_OPEN_FAILED, 3, WHITE, WRITE_TEXT_AS_TYPED, nullptr},
    {NOTICE_CONVERT_FAILED, 2, YELLOW, WRITE_LINE, "Msg Veiling Error While Reading"},
    {NOTICE_CONVERT_FAILED, 3, WHITE, WRITE_TEXT_AS_TYPED, nullptr},
    {NOTICE_WRITE_FAILED, 2, YELLOW, WRITE_LINE, "Msg Veiling Error While Writing"},
    {NOTICE_WRITE_FAILED, 3, WHITE, WRITE_TEXT_AS_TYPED, nullptr},
}};

constexpr unsigned SIREN_TOP_HERTZ = 800;
constexpr unsigned SIREN_STEP_HERTZ = 100;
constexpr unsigned SIREN_FLOOR_HERTZ = 50;
constexpr unsigned TONE_MILLISECONDS = 50;
constexpr unsigned SHORT_TONE_MILLISECONDS = 25;
constexpr unsigned READING_PAUSE_MILLISECONDS = 3500;

void write_line(text_window* window, const notice_line& line, const char* text)
{
    switch (line.writer) {
    case WRITE_LINE:
        win_puts(window, WIN_CENTER, line.row, NOTICE_BACKGROUND, line.foreground, line.text);
        break;
    case WRITE_TEXT_AS_TYPED:
        win_printf_plain(window, WIN_CENTER, line.row, NOTICE_BACKGROUND, line.foreground, "%s",
                         text);
        break;
    }
}

// A signal that came during a wait cuts the notice short, the tone
// silenced; the failure's own status stands (a stop's would say that all
// went well so far).
void end_if_stopped(int failure_status)
{
    if (console_stop_signal() != 0) {
        nosound();
        end_process(failure_status);
    }
}

void sound_siren(unsigned tone_milliseconds, int failure_status)
{
    for (unsigned hertz = SIREN_TOP_HERTZ; hertz > SIREN_FLOOR_HERTZ; hertz -= SIREN_STEP_HERTZ) {
        sound(hertz);
        delay(tone_milliseconds);
        end_if_stopped(failure_status);
    }
    nosound();
}

// A siren no one hears and a pause for a reader who is not there only hold
// up a script's run.
bool someone_watches()
{
    return console_output_is_plain_text() == 0;
}

void draw_notice(text_window* notice_window, std::int16_t kind, const char* text)
{
    win_create(notice_window, 5, 15, 74, 20, NOTICE_BACKGROUND, WHITE, BORDER_SINGLE, SHADOW_BLACK);
    win_show(notice_window);
    for (const notice_line& line : notice_lines) {
        if (line.kind == kind) {
            write_line(notice_window, line, text);
        }
    }
}

// The short siren of a failure during the conversion, the pause to read
// the notice, and the screen beneath given back.
void pass_after_reading(text_window* notice_window, unsigned tone_milliseconds, int failure_status)
{
    if (someone_watches()) {
        sound_siren(tone_milliseconds, failure_status);
        delay(READING_PAUSE_MILLISECONDS);
        end_if_stopped(failure_status);
    }
    win_destroy(notice_window);
}

bool during_conversion(std::int16_t kind)
{
    return kind == NOTICE_CONVERT_FAILED || kind == NOTICE_WRITE_FAILED;
}

// The status of the failure that the notice tells.
int failure_status(std::int16_t kind)
{
    return during_conversion(kind) ? 2 : 1;
}

}  // namespace

void show_notice(std::int16_t kind, const char* text)
{
#ifdef _WIN32
    // The path comes in UTF-8; the screen has code page 437.
    const std::string shown =
        text != nullptr ? textwin::code_page_437_of_utf8(text) : std::string();
    text = text != nullptr ? shown.c_str() : nullptr;
#endif
    text_window notice_window{};
    draw_notice(&notice_window, kind, text);
    if (!during_conversion(kind)) {
        if (someone_watches()) {
            sound_siren(TONE_MILLISECONDS, 1);
        }
        end_process(1);
    }
    pass_after_reading(&notice_window, SHORT_TONE_MILLISECONDS, failure_status(kind));
}

void show_passing_notice(std::int16_t kind, const char* text)
{
    text_window notice_window{};
    draw_notice(&notice_window, kind, text);
    pass_after_reading(&notice_window,
                       during_conversion(kind) ? SHORT_TONE_MILLISECONDS : TONE_MILLISECONDS,
                       failure_status(kind));
}
