#include "bench/progress_line.h"

#include <array>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/console_control.h"
#include "front/status_window.h"
#include "winlib/window.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr char progress_format[] = "Message # //Y%d";
constexpr long lines_per_round = 1000000;
constexpr std::int16_t progress_row = 5;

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

double time_win_printf(text_window& window)
{
    const auto start = clock_type::now();
    for (long line = 0; line < lines_per_round; ++line) {
        win_printf(&window, WIN_CENTER, progress_row, STATUS_BACKGROUND, STATUS_FOREGROUND,
                   progress_format, static_cast<std::int16_t>(line));
    }
    return std::chrono::duration<double>(clock_type::now() - start).count() / lines_per_round;
}

double time_vsnprintf()
{
    const auto start = clock_type::now();
    for (long line = 0; line < lines_per_round; ++line) {
        format_bare(progress_format, static_cast<std::int16_t>(line));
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
        if (round % 2 == 0) {
            times.win_printf_seconds = time_win_printf(status_window);
            times.vsnprintf_seconds = time_vsnprintf();
        } else {
            times.vsnprintf_seconds = time_vsnprintf();
            times.win_printf_seconds = time_win_printf(status_window);
        }
        (void)std::fprintf(result, "%.12f %.12f\n", times.win_printf_seconds,
                           times.vsnprintf_seconds);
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
    std::array<char, 128> line{};
    while (std::fgets(line.data(), line.size(), result) != nullptr) {
        char* end = nullptr;
        progress_round times{};
        times.win_printf_seconds = std::strtod(line.data(), &end);
        times.vsnprintf_seconds = std::strtod(end, nullptr);
        if (times.vsnprintf_seconds > 0) {
            rounds.push_back(times);
        }
    }
    (void)std::fclose(result);
    return rounds;
}
