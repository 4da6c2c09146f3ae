// A progress window over a long job: the window is shown once, and each
// step of the job only rewrites its two rows. No flush is needed: the
// console shows the last state within a frame even while the job works.
//
//   progress [STEPS]   (100 steps of 30 ms by default)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <textwin/console.h>
#include <textwin/window.h>

namespace {

constexpr int bar_width = 40;

// One step of the job: here it only takes some time.
void work_a_little()
{
    const timespec step{0, 30'000'000};
    (void)nanosleep(&step, nullptr);
}

// The bar as win_puts_shade draws it: full blocks done, shade to go.
std::string bar_of(long done, long steps)
{
    const long filled = done * bar_width / steps;
    return std::string(static_cast<std::size_t>(filled), '\xdb') +
           std::string(static_cast<std::size_t>(bar_width - filled), '\xff');
}

}  // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long steps = argc > 1 ? std::strtol(argv[1], &end, 10) : 100;
    if (argc > 2 || (end != nullptr && *end != '\0') || steps < 1 || steps > 100000) {
        (void)std::fputs("usage: progress [STEPS]\n", stderr);
        return 2;
    }
    _setcursortype(_NOCURSOR);
    textbackground(BLUE);
    clrscr();

    text_window window{};
    if (win_create(&window, 17, 9, 64, 15, LIGHTGRAY, BLACK, BORDER_DOUBLE, SHADOW_GREY) != 0) {
        return 1;
    }
    win_puts(&window, WIN_CENTER, 0, -1, -1, " Working ");
    win_show(&window);
    for (long done = 0; done <= steps; ++done) {
        win_printf(&window, WIN_CENTER, 2, -1, -1, "Step %ld of %ld", done, steps);
        win_puts_shade(&window, WIN_CENTER, 4, -1, BLUE, bar_of(done, steps).c_str());
        if (done < steps) {
            work_a_little();
        }
    }
    win_destroy(&window);

    textcolor(WHITE);
    gotoxy(1, 1);
    cprintf("Done: %ld steps.", steps);
    gotoxy(1, 3);
    _setcursortype(_NORMALCURSOR);
    return 0;
}
