/*
 * Times four ways to put out one progress line, a million lines at a time, and keeps the results
 * in a text file. time_progress_line brings up the console and a status window, has time_way run
 * every way in each round and writes one row of seconds per line. read_progress_rounds turns those
 * rows back into arrays, so both sides depend on the same column order, that of progress_way.
 */
#include "bench/progress_line.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "front/status_window.h"
#include <textwin/console_control.h>
#include <textwin/window.h>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr char progress_format[] = "Message # //Y%d";
constexpr long lines_per_round = 1000000;

// A volatile store counts as a visible effect, so the compiler can't drop the formatting, whose
// result nothing else reads.
volatile char format_sink;

__attribute__((format(printf, 1, 2))) void format_bare(const char* format, ...)
{
    std::array<char, 100> text;
    va_list arguments;
    va_start(arguments, format);
    (void)std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    format_sink = text[10];
}

// A screen of 80 x 25 cells as the console keeps one: character and
// attribute.
using cell = std::uint16_t;
constexpr std::size_t screen_columns = 80;
std::array<cell, screen_columns * 25> bare_screen;

// The status window's inside: columns 26 to 55, row 6 of the screen for the
// window's row 5.
constexpr std::size_t inside_left = 25;
constexpr std::size_t inside_width = 30;
constexpr std::size_t progress_screen_row = 9;

// The attribute sits in the high byte and the character is or-ed into the low one: a blank is
// 0x1F00 | 0x20 = 0x1F20.
constexpr cell white_on_blue = 0x1F00;
constexpr cell yellow_on_blue = 0x1E00;

constexpr std::array<cell, inside_width> blank_row()
{
    std::array<cell, inside_width> row{};
    for (cell& one : row) {
        one = white_on_blue | ' ';
    }
    return row;
}

constexpr std::array<cell, inside_width> blanks = blank_row();

// The least a progress line can do: its text made by hand, centred, and its
// row of cells stored, blanks around the text included.
__attribute__((noinline)) void write_row(std::int16_t number)
{
    std::array<char, 8> digits{};
    // Going through uint16_t gives a negative number plain digits, -1 as 65535, so at most five of
    // the eight places are used.
    unsigned value = static_cast<std::uint16_t>(number);
    std::size_t count = 0;
    do {
        // Digits come lowest first and are stored from the end backwards: 42 leaves '4' at index 6
        // and '2' at 7, in reading order.
        digits[digits.size() - 1 - count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    constexpr std::string_view label = "Message # ";
    // With 42 the text takes 12 of the 30 cells and starts at (30 - 10 - 2) / 2 = 9.
    const std::size_t start = (inside_width - label.size() - count) / 2;
    cell* row = bare_screen.data() + progress_screen_row * screen_columns + inside_left;
    std::memcpy(row, blanks.data(), sizeof blanks);
    for (std::size_t at = 0; at < label.size(); ++at) {
        row[start + at] = white_on_blue | static_cast<unsigned char>(label[at]);
    }
    for (std::size_t at = 0; at < count; ++at) {
        row[start + label.size() + at] =
            yellow_on_blue | static_cast<unsigned char>(digits[digits.size() - count + at]);
    }
}

double time_way(progress_way way, text_window& window)
{
    progress_line as_msgveil{};
    const auto start = clock_type::now();
    if (way == AS_MSGVEIL) {
        start_progress(&as_msgveil, &window);
    }
    for (long line = 0; line < lines_per_round; ++line) {
        const auto number = static_cast<std::int16_t>(line);
        switch (way) {
        case AS_MSGVEIL:
            show_progress(&as_msgveil, number);
            break;
        case EVERY_LINE:
            show_message_number(&window, number);
            break;
        case ROW_WRITE:
            write_row(number);
            break;
        default:
            format_bare(progress_format, number);
            break;
        }
    }
    // Settling is inside the timed span, as the start is, so both are spread over this way's
    // lines.
    if (way == AS_MSGVEIL) {
        settle_progress(&as_msgveil);
    }
    return std::chrono::duration<double>(clock_type::now() - start).count() / lines_per_round;
}

}  // namespace

int time_progress_line(const char* result_path, int rounds)
{
    console_start(CONSOLE_AUTO);
    text_window status_window{};
    create_status_window(&status_window);
    win_show(&status_window);
    std::FILE* result = std::fopen(result_path, "w");
    if (result == nullptr) {
        return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        progress_round times{};
        for (int step = 0; step < PROGRESS_WAYS; ++step) {
            // Round 1 runs ways 1, 2, 3, 0; each time is stored under its way, so the columns keep
            // their order.
            const auto way = static_cast<progress_way>((round + step) % PROGRESS_WAYS);
            times[way] = time_way(way, status_window);
        }
        for (const double seconds : times) {
            (void)std::fprintf(result, "%.12f ", seconds);
        }
        (void)std::fprintf(result, "\n");
    }
    win_destroy(&status_window);
    return std::fclose(result) == 0 ? 0 : 1;
}

std::vector<progress_round> read_progress_rounds(const char* result_path)
{
    std::vector<progress_round> rounds;
    std::FILE* result = std::fopen(result_path, "r");
    if (result == nullptr) {
        return rounds;
    }
    std::array<char, 256> line{};
    while (std::fgets(line.data(), line.size(), result) != nullptr) {
        progress_round times{};
        const char* at = line.data();
        for (double& seconds : times) {
            char* end = nullptr;
            seconds = std::strtod(at, &end);
            // Where no number can be read, strtod returns 0 and leaves end where it began, so a
            // short row gets a zero and is dropped below.
            at = end;
        }
        if (std::all_of(times.begin(), times.end(), [](double seconds) { return seconds > 0; })) {
            rounds.push_back(times);
        }
    }
    (void)std::fclose(result);
    return rounds;
}
