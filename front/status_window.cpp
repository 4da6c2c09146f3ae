#include "front/status_window.h"

#include <array>
#include <string>

namespace {

constexpr std::int16_t PROGRESS_ROW = 5;
// "Message # " before the number.
constexpr int PROGRESS_LABEL_LENGTH = 10;
constexpr int LONGEST_NUMBER = 5;  // 65535

int decimal_digits(unsigned number)
{
    int digits = 1;
    for (; number >= 10; number /= 10) {
        ++digits;
    }
    return digits;
}

// The progress line's format for a number of so many digits: centred as the
// row writer centres a text of that length, but written padded, so that a
// shorter number leaves nothing of a longer one before or after it; the
// blanks after it white again, as the rest of the window. One format for
// each length, each with one %u: the row writer's short way for a format
// that only a number changes then takes it.
const char* progress_format(int text_width, int digits)
{
    static std::array<std::string, LONGEST_NUMBER> formats;
    static int made_for_width = -1;
    if (made_for_width != text_width) {
        for (int length = 1; length <= LONGEST_NUMBER; ++length) {
            const int visible = PROGRESS_LABEL_LENGTH + length;
            const int lead = (text_width - 1) / 2 - (visible - 1) / 2;
            formats[static_cast<std::size_t>(length - 1)] =
                std::string(static_cast<std::size_t>(lead > 0 ? lead : 0), ' ') +
                "Message # //Y%u//W";
        }
        made_for_width = text_width;
    }
    return formats[static_cast<std::size_t>(digits - 1)].c_str();
}

}  // namespace

void create_status_window(text_window* window)
{
    win_create(window, 25, 5, 56, 11, STATUS_BACKGROUND, STATUS_FOREGROUND, BORDER_DOUBLE,
               SHADOW_GREY);
}

void show_message_number(text_window* window, std::int16_t msg_number)
{
    // The field is an unsigned number on disk: 40000 is 40000, not -25536.
    const unsigned number = static_cast<std::uint16_t>(msg_number);
    const int text_width = window->right - window->left - (window->shadow != 0 ? 3 : 1);
    win_printf(window, WIN_PAD, PROGRESS_ROW, STATUS_BACKGROUND, STATUS_FOREGROUND,
               progress_format(text_width, decimal_digits(number)), number);
}

void start_progress(progress_line* line, text_window* window)
{
    // Output that only the final screen reaches needs the last number only.
    *line = {window, 0, false, false, console_output_is_plain_text() == 0, PROGRESS_ASK_EVERY};
}

void show_first_progress(progress_line* line, std::int16_t msg_number)
{
    line->number = msg_number;
    line->unwritten = false;
    line->started = true;
    show_message_number(line->window, msg_number);
    console_flush();
}

void settle_progress(progress_line* line)
{
    if (line->unwritten) {
        show_message_number(line->window, line->number);
        line->unwritten = false;
    }
}
