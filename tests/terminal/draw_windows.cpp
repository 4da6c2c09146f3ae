// Draws windows through the library on whatever standard output is, for the
// tests that look at a real terminal or at the plain-text output.
//
//   draw_windows SCENE DIRECTORY
//
// SCENE is one of: windows, hidden_cursor, wait, defer, crash, overflow,
// throttle, count_when_wanted, goes_away, siren, plain. Files in DIRECTORY: `screen` (the console's
// screen as it should look, written once the picture is complete) and
// `ready` (the process id, written when the program waits for a signal),
// `input_waiting` (written by the waiting program once typed keys are queued);
// each appears whole, under its name, when it is complete.
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "screen_reading.h"
#include <textwin/console.h>
#include <textwin/console_control.h>
#include <textwin/window.h>

namespace {

std::string directory;

// Writes a file that appears under its name only when it is whole.
void write_whole_file(const std::string& name, const std::string& text)
{
    const std::string path = directory + "/" + name;
    {
        std::ofstream file(path + ".part");
        file << text;
    }
    std::filesystem::rename(path + ".part", path);
}

// Records the console's screen in memory: a line "width height cursor_x
// cursor_y cursor_visible", then each row's cells as hexadecimal pairs.
void record_screen(bool cursor_visible)
{
    text_info info{};
    gettextinfo(&info);
    const std::size_t row_bytes = std::size_t{info.screenwidth} * 2;
    const std::string cells = whole_screen();
    std::ostringstream text;
    text << int{info.screenwidth} << ' ' << int{info.screenheight} << ' '
         << info.winleft + info.curx - 1 << ' ' << info.wintop + info.cury - 1 << ' '
         << (cursor_visible ? 1 : 0) << '\n'
         << std::hex << std::setfill('0');
    for (std::size_t i = 0; i < cells.size(); ++i) {
        text << std::setw(2) << int{static_cast<unsigned char>(cells[i])}
             << ((i + 1) % row_bytes == 0 ? "\n" : "");
    }
    write_whole_file("screen", text.str());
}

void write_ready()
{
    write_whole_file("ready", std::to_string(getpid()) + "\n");
}

// Tells a test that keys it typed have reached the terminal's input queue
// or the console's (which reads them during a delay), so that a signal it
// sends next cannot overtake them.
void note_waiting_input()
{
    int waiting = 0;
    if (((ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0) || kbhit() != 0) &&
        !std::filesystem::exists(directory + "/input_waiting")) {
        write_whole_file("input_waiting", std::to_string(waiting) + "\n");
    }
}

// Windows kept for the whole run, as a program keeps the ones it leaves on
// the screen.
text_window status_window{};
text_window overlapping_window{};
text_window corner_window{};
text_window banner_window{};

// A blue screen with two overlapping shadowed windows, every character in
// every attribute, a path with an escape byte in it, and a window over the
// bottom-right cell.
void draw_picture()
{
    textbackground(BLUE);
    textcolor(WHITE);
    clrscr();
    cputs(" msgveil test picture");

    win_create(&status_window, 4, 3, 40, 9, CYAN, WHITE, BORDER_DOUBLE, SHADOW_GREY);
    win_show(&status_window);
    win_puts(&status_window, WIN_CENTER, 2, -1, YELLOW, "Status //Wwindow");
    win_printf(&status_window, WIN_LEFT, 4, -1, -1, "Message %d", 1234);

    win_create(&overlapping_window, 30, 6, 60, 11, RED, LIGHTGRAY, BORDER_SINGLE, SHADOW_DIM);
    win_show(&overlapping_window);
    win_puts(&overlapping_window, WIN_RIGHT, 2, -1, -1, "on top");

    // Row after row of 64 characters, each in the attribute of its number.
    std::array<unsigned char, std::size_t{64} * 2> cells{};
    for (int row = 0; row < 4; ++row) {
        for (std::size_t i = 0; i < 64; ++i) {
            const auto value = static_cast<unsigned char>(row * 64 + static_cast<int>(i));
            cells[i * 2] = value;
            cells[i * 2 + 1] = value;
        }
        puttext(9, 14 + row, 72, 14 + row, cells.data());
    }

    gotoxy(2, 20);
    textcolor(LIGHTGREEN);
    cputs("C:\\AREA\x1b[2J\x1b[31mNOT RED");

    win_create(&corner_window, 66, 21, 80, 25, GREEN, BLACK, BORDER_SINGLE, SHADOW_NONE);
    win_show(&corner_window);
    win_puts(&corner_window, WIN_CENTER, 2, -1, -1, "corner");
    gotoxy(11, 22);
}

void draw_banner()
{
    win_create(&banner_window, 20, 10, 60, 14, BLUE, YELLOW, BORDER_DOUBLE, SHADOW_NONE);
    win_show(&banner_window);
    win_puts(&banner_window, WIN_CENTER, 2, -1, -1, "stopped by a signal");
    gotoxy(1, 24);
    record_screen(true);
}

// The status row of a long conversion: one row, written again and again.
void draw_progress(int count)
{
    clrscr();
    win_create(&status_window, 20, 8, 60, 12, BLUE, WHITE, BORDER_DOUBLE, SHADOW_NONE);
    win_show(&status_window);
    for (int i = 1; i <= count; ++i) {
        win_printf(&status_window, WIN_PAD, 2, -1, -1, " Converting message %d", i);
    }
}

// A count too fast for the terminal, written only when a frame wants it and
// once more at its end; `wanted` says how often a frame wanted it.
void draw_count_when_wanted()
{
    clrscr();
    win_create(&status_window, 20, 8, 60, 12, BLUE, WHITE, BORDER_DOUBLE, SHADOW_NONE);
    win_show(&status_window);
    const auto start = std::chrono::steady_clock::now();
    long wanted = 0;
    long count = 0;
    // Long enough for a few frames on a machine of any speed.
    while (count < 1'000'000 ||
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100)) {
        ++count;
        if (console_frame_wanted() != 0) {
            ++wanted;
            win_printf(&status_window, WIN_PAD, 2, -1, -1, " Converting message %ld", count);
        }
    }
    win_printf(&status_window, WIN_PAD, 2, -1, -1, " Converting message %ld", count);
    write_whole_file("wanted", std::to_string(wanted) + " " + std::to_string(count) + "\n");
}

void draw_plain()
{
    clrscr();
    cputs("msgveil\r\n\r\n  indented   \r\n");
    win_create(&status_window, 3, 5, 12, 7, BLACK, WHITE, BORDER_DOUBLE, SHADOW_NONE);
    win_show(&status_window);
    gotoxy(1, 9);
    cputs("C:\\AREA\x1b[2J");
    // Blank characters at the end of a row are cut like spaces.
    const unsigned char blanks[] = {'x', 7, 0, 7, 255, 7, ' ', 7};
    puttext(1, 11, 4, 11, blanks);
}

// Runs out of stack long before the depth is reached.
int descend(long depth, long deepest)
{
    volatile char frame[512] = {};
    frame[0] = static_cast<char>(depth);
    if (depth >= deepest) {
        return frame[0];
    }
    return descend(depth + 1, deepest) + frame[0];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: draw_windows SCENE DIRECTORY\n";
        return 2;
    }
    const std::string scene = argv[1];
    directory = argv[2];

    if (scene == "windows" || scene == "hidden_cursor") {
        draw_picture();
        const bool visible = scene == "windows";
        _setcursortype(visible ? _NORMALCURSOR : _NOCURSOR);
        record_screen(visible);
        return 0;
    }
    if (scene == "wait" || scene == "crash" || scene == "overflow" || scene == "goes_away") {
        _setcursortype(_NOCURSOR);
        draw_picture();
        record_screen(false);
        console_flush();
        write_ready();
        if (scene == "crash") {
            delay(300);
            std::abort();
        }
        if (scene == "overflow") {
            delay(300);
            return descend(0, std::strtol("1000000000", nullptr, 10));
        }
        if (scene == "wait") {
            // Long enough for any test to do what it does to the terminal.
            for (int i = 0; i < 3000; ++i) {
                note_waiting_input();
                delay(20);
            }
            return 0;
        }
        // A frame every few milliseconds while the terminal goes away.
        for (int i = 0; i < 300; ++i) {
            gotoxy(2, 1);
            cprintf(" frame %d", i);
            delay(10);
        }
        return 0;
    }
    if (scene == "defer") {
        console_defer_stop_signals();
        _setcursortype(_NOCURSOR);
        (void)std::atexit([] {
            _setcursortype(_NORMALCURSOR);
            draw_banner();
        });
        draw_picture();
        write_ready();
        while (console_stop_signal() == 0) {
            delay(60'000);
        }
        std::exit(128 + console_stop_signal());
    }
    if (scene == "throttle") {
        _setcursortype(_NOCURSOR);
        draw_progress(100'000);
        record_screen(false);
        return 0;
    }
    if (scene == "count_when_wanted") {
        _setcursortype(_NOCURSOR);
        draw_count_when_wanted();
        record_screen(false);
        return 0;
    }
    if (scene == "siren") {
        // Two falling sirens of eight tones each, then the console's bell.
        clrscr();
        for (int siren = 0; siren < 2; ++siren) {
            for (unsigned hertz = 1000; hertz > 200; hertz -= 100) {
                sound(hertz);
                delay(5);
            }
            nosound();
        }
        cputs("\a");
        return 0;
    }
    if (scene == "plain") {
        draw_plain();
        return 0;
    }
    std::cerr << "unknown scene " << scene << "\n";
    return 2;
}
