// Shows the console's screen in the Windows console that standard output is:
// cells written with WriteConsoleOutputW (the console takes the DOS attribute
// byte as it is), the cursor placed and shaped with its own calls. Nothing of
// the console's escape-sequence handling is used.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "console/console_backend.h"
#include "console/console_state.h"
#include "console/frame_keeper.h"
#include "console/platform.h"
#include "console/render/code_page_437.h"
#include "console/render/frame_diff.h"
#include "console/render/frame_throttle.h"
#include "console/render/screen_view.h"
#include "console/windows/windows_console.h"

namespace textwin {

namespace {

constexpr DWORD normal_cursor_size = 25;  // percent of the cell, as a console starts
constexpr DWORD solid_cursor_size = 100;

// The drawing and the control handler's farewell, which runs on the
// handler's thread, never overlap.
class drawing_lock {
public:
    drawing_lock() { InitializeCriticalSection(&section_); }
    ~drawing_lock() { DeleteCriticalSection(&section_); }
    drawing_lock(const drawing_lock&) = delete;
    drawing_lock& operator=(const drawing_lock&) = delete;
    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_{};
};

// Whether this code is in a DLL (textwin's) rather than in the program: a
// DLL's exit calls run after Windows has ended every other thread, so the
// frame keeper's thread could be neither stopped nor joined at the end.
bool built_into_a_dll()
{
    HMODULE module = nullptr;
    const auto* address = reinterpret_cast<const wchar_t*>(&built_into_a_dll);
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              address, &module) != 0 &&
           module != GetModuleHandleW(nullptr);
}

class console_window_backend final : public console_backend {
public:
    static console_window_backend& instance();

    // A crash gives the console back too, then goes on to whatever took
    // crashes before (a debugger, the system's report).
    static LONG WINAPI on_crash(EXCEPTION_POINTERS* exception)
    {
        say_farewell();
        return crash_filter_before != nullptr ? crash_filter_before(exception)
                                              : EXCEPTION_CONTINUE_SEARCH;
    }
    static inline LPTOP_LEVEL_EXCEPTION_FILTER crash_filter_before = nullptr;

    console_window_backend()
    {
        output_ = GetStdHandle(STD_OUTPUT_HANDLE);
        CONSOLE_SCREEN_BUFFER_INFO found{};
        if (GetConsoleScreenBufferInfo(output_, &found) != 0) {
            found_attributes_ = found.wAttributes;
            window_ = found.srWindow;
        }
        if (GetConsoleCursorInfo(output_, &found_cursor_) == 0) {
            found_cursor_ = {normal_cursor_size, TRUE};
        }
        shown_.fill(unknown_cell);
        if (keeper_ != nullptr) {
            // The keeper never reads the screen while the program changes it.
            console_state& state = console_as_drawn();
            state.drawer_asked = &keeper_->asked();
            state.drawer = keeper_.get();
        }
        live = this;
        set_console_farewell(say_farewell);
        watch_console_events();
        crash_filter_before = SetUnhandledExceptionFilter(on_crash);
    }

    void screen_changed() override
    {
        std::int64_t now = 0;
        if (change_wants_frame(throttle_, coarse_milliseconds, now)) {
            draw(now);
        } else if (keeper_ != nullptr) {
            // Drawn within a frame even when the program makes no console
            // call for a while (a long piece of work).
            keeper_->note_held_back();
        }
        end_operation();
    }

    void flush() override
    {
        draw(coarse_milliseconds());
        end_operation();
    }

    void bell() override
    {
        DWORD written = 0;
        (void)WriteConsoleW(output_, L"\a", 1, &written, nullptr);
    }

    // The console has no tone that runs on by itself: the tone sounds
    // through the delays while it is on.
    void sound(unsigned hertz) override
    {
        flush();
        if (hertz == 0) {
            nosound();
            return;
        }
        tone_hertz_ = hertz;
    }

    void nosound() override
    {
        tone_hertz_ = 0;
        bell_armed_ = true;
    }

    void delay(unsigned milliseconds) override
    {
        flush();
        if (tone_hertz_ != 0 && milliseconds > 0) {
            // Beep takes 37 Hz to 32767 Hz; without a tone a siren of many
            // tones rings once.
            const DWORD hertz = std::clamp<DWORD>(tone_hertz_, 37, 32767);
            if (Beep(hertz, milliseconds) != 0) {
                return;
            }
            if (bell_armed_) {
                bell();
                bell_armed_ = false;
            }
        }
        wait_unless_stopped(milliseconds);
    }

    void finish() override
    {
        if (finished_) {
            return;
        }
        if (keeper_ != nullptr) {
            // Nothing is drawn by the keeper from here on.
            console_state& state = console_as_drawn();
            state.drawer_asked = nullptr;
            state.drawer = nullptr;
            keeper_->stop();
        }
        flush();
        const std::lock_guard guard(lock_);
        finish_now();
    }

    void step_below_picture() override
    {
        if (!stepped_below_) {
            step_below();
        }
    }

    // The hand-back calls, from the program's own control handler: the
    // console as it was found, then, for a program that goes on, the whole
    // picture drawn again at the next frame.
    static void give_back_now()
    {
        console_window_backend* const backend = live.load();
        if (backend == nullptr) {
            return;
        }
        const std::lock_guard guard(backend->lock_);
        if (!backend->finished_) {
            backend->finished_ = true;
            backend->given_back_ = true;
            backend->give_back(true);
        }
    }

    static void take_again()
    {
        console_window_backend* const backend = live.load();
        if (backend == nullptr) {
            return;
        }
        const std::lock_guard guard(backend->lock_);
        if (backend->given_back_) {
            backend->given_back_ = false;
            backend->finished_ = false;
            backend->shown_.fill(unknown_cell);
            backend->cursor_x_ = 0;
            backend->cursor_shape_ = -1;
        }
    }

private:
    static inline std::atomic<console_window_backend*> live{nullptr};

    static void say_farewell()
    {
        console_window_backend& backend = instance();
        const std::lock_guard guard(backend.lock_);
        if (!backend.finished_) {
            backend.finished_ = true;
            backend.give_back(true);
        }
    }

    int columns() const { return window_.Right - window_.Left + 1; }
    int rows() const { return window_.Bottom - window_.Top + 1; }

    // A console window that was resized or scrolled shows cells of which
    // nothing is known; they are drawn again.
    void follow_the_window()
    {
        CONSOLE_SCREEN_BUFFER_INFO now{};
        if (GetConsoleScreenBufferInfo(output_, &now) == 0) {
            return;
        }
        const SMALL_RECT& seen = now.srWindow;
        if (seen.Left != window_.Left || seen.Top != window_.Top || seen.Right != window_.Right ||
            seen.Bottom != window_.Bottom) {
            window_ = seen;
            shown_.fill(unknown_cell);
            cursor_x_ = 0;
        }
    }

    void draw(std::int64_t now)
    {
        if (keeper_ == nullptr) {
            draw_locked(now);
            return;
        }
        const std::lock_guard keeping(keeper_->drawing());
        draw_locked(now);
    }

    // The keeper's frame, on its thread with the drawing lock held.
    static void draw_held_back() { instance().draw_locked(coarse_milliseconds()); }

    void end_operation()
    {
        if (keeper_ != nullptr) {
            keeper_->end_operation();
        }
    }

    void draw_locked(std::int64_t now)
    {
        if (keeper_ != nullptr) {
            keeper_->frame_drawn();
        }
        throttle_.last_frame = now;
        const std::lock_guard guard(lock_);
        draw_frame();
    }

    void finish_now()
    {
        finished_ = true;
        set_console_farewell(nullptr);
        give_back(view_of(console_as_drawn()).cursor_visible);
    }

    void draw_frame()
    {
        if (finished_) {
            return;
        }
        follow_the_window();
        const screen_view screen = view_of(console_as_drawn());
        if (!pushed_away_ && every_cell_written(screen)) {
            push_into_scrollback();
        }
        frame_cells::for_each_changed_run(
            shown_, screen, columns(), rows(),
            [&](int y, int first, int last) { write_run(y, first, last); });
        place_cursor(screen);
    }

    // A console window is often larger than the screen (Windows opens them
    // 120 x 30): once the program has written every cell, what the window
    // showed moves up into the scrollback as a whole, where the buffer has
    // room above the window, and the window is blanked in the colours
    // found, as the terminal backend leaves a terminal; no old text stays
    // beside or below the picture.
    void push_into_scrollback()
    {
        pushed_away_ = true;
        CONSOLE_SCREEN_BUFFER_INFO now{};
        if (GetConsoleScreenBufferInfo(output_, &now) == 0) {
            return;
        }
        const SHORT width = now.dwSize.X;
        const auto height = static_cast<SHORT>(rows());
        if (window_.Top >= height) {
            // Every row from the window's height down moves up by it; the
            // oldest rows go, as those of a full scrollback do.
            const SMALL_RECT moved{0, height, static_cast<SHORT>(width - 1), window_.Bottom};
            CHAR_INFO blank{};
            blank.Char.UnicodeChar = L' ';
            blank.Attributes = found_attributes_;
            (void)ScrollConsoleScreenBufferW(output_, &moved, nullptr, COORD{0, 0}, &blank);
        }
        const COORD start{0, window_.Top};
        const auto cells = static_cast<DWORD>(width) * static_cast<DWORD>(height);
        DWORD filled = 0;
        (void)FillConsoleOutputCharacterW(output_, L' ', cells, start, &filled);
        (void)FillConsoleOutputAttribute(output_, found_attributes_, cells, start, &filled);
        shown_.fill(unknown_cell);
        cursor_x_ = 0;
    }

    // Where the user's next line goes: the start of the row below the
    // picture when the window has one, else after the cursor.
    void step_below()
    {
        const screen_view screen = view_of(console_as_drawn());
        if (rows() > screen.height) {
            (void)SetConsoleCursorPosition(
                output_, COORD{window_.Left, static_cast<SHORT>(window_.Top + screen.height)});
            return;
        }
        DWORD written = 0;
        (void)WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
    }

    void write_run(int y, int first, int last)
    {
        std::array<CHAR_INFO, max_screen_width> cells{};
        const int length = last - first + 1;
        for (int x = first; x <= last; ++x) {
            const std::uint32_t cell = shown_[shown_index(x, y)];
            CHAR_INFO& info = cells[static_cast<std::size_t>(x - first)];
            info.Char.UnicodeChar =
                static_cast<WCHAR>(glyph_code_point(static_cast<unsigned char>(cell >> 8U)));
            info.Attributes = static_cast<WORD>(cell & 0xFFU);
        }
        SMALL_RECT region{
            static_cast<SHORT>(window_.Left + first - 1), static_cast<SHORT>(window_.Top + y - 1),
            static_cast<SHORT>(window_.Left + last - 1), static_cast<SHORT>(window_.Top + y - 1)};
        (void)WriteConsoleOutputW(output_, cells.data(), COORD{static_cast<SHORT>(length), 1},
                                  COORD{0, 0}, &region);
    }

    void place_cursor(const screen_view& screen)
    {
        const int shape = console_as_drawn().cursor_shape;
        if (screen.cursor_visible) {
            const int x = std::clamp(screen.cursor_x, 1, columns());
            const int y = std::clamp(screen.cursor_y, 1, rows());
            if (x != cursor_x_ || y != cursor_y_) {
                (void)SetConsoleCursorPosition(output_,
                                               COORD{static_cast<SHORT>(window_.Left + x - 1),
                                                     static_cast<SHORT>(window_.Top + y - 1)});
                cursor_x_ = x;
                cursor_y_ = y;
            }
        }
        if (shape != cursor_shape_) {
            const CONSOLE_CURSOR_INFO info{shape == 1 ? solid_cursor_size : found_cursor_.dwSize,
                                           shape != 0 ? TRUE : FALSE};
            (void)SetConsoleCursorInfo(output_, &info);
            cursor_shape_ = shape;
        }
    }

    // The colours for later text and the cursor's shape as they were found,
    // the cursor where the program left it when it drew anything; below a
    // whole-screen picture when the program asked (console_end_below_picture),
    // so that the prompt comes back on a line of its own, never beside the
    // picture.
    void give_back(bool show_cursor)
    {
        (void)SetConsoleTextAttribute(output_, found_attributes_);
        const CONSOLE_CURSOR_INFO info{found_cursor_.dwSize, show_cursor ? TRUE : FALSE};
        (void)SetConsoleCursorInfo(output_, &info);
        if (console_ends_below_picture() && pushed_away_ && !stepped_below_) {
            end_below_picture();
            stepped_below_ = true;
        }
    }

    // The start of the row below the picture, the window scrolled up a row
    // when the picture reaches its bottom.
    void end_below_picture()
    {
        const int height = view_of(console_as_drawn()).height;
        if (rows() > height) {
            (void)SetConsoleCursorPosition(
                output_, COORD{window_.Left, static_cast<SHORT>(window_.Top + height)});
            return;
        }
        (void)SetConsoleCursorPosition(output_, COORD{window_.Left, window_.Bottom});
        DWORD written = 0;
        (void)WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
    }

    HANDLE output_ = INVALID_HANDLE_VALUE;
    SMALL_RECT window_{0, 0, 79, 24};
    WORD found_attributes_ = 7;
    CONSOLE_CURSOR_INFO found_cursor_{};
    shown_cells shown_{};
    frame_throttle throttle_;
    // In a program, not in textwin's DLL: there a held-back change waits
    // for the program's next console call.
    std::unique_ptr<frame_keeper> keeper_ =
        built_into_a_dll() ? nullptr : std::make_unique<frame_keeper>(draw_held_back);
    drawing_lock lock_;
    int cursor_x_ = 0;  // where the cursor was placed, 0 when not known
    int cursor_y_ = 0;
    int cursor_shape_ = -1;  // as last set, -1 when not yet
    unsigned tone_hertz_ = 0;
    bool bell_armed_ = true;
    bool finished_ = false;
    bool given_back_ = false;     // by the hand-back call, to be taken again
    bool pushed_away_ = false;    // what the window showed is in the scrollback
    bool stepped_below_ = false;  // the cursor is below the picture already
};

console_window_backend& console_window_backend::instance()
{
    static console_window_backend backend;
    return backend;
}

}  // namespace

void give_back_console_window()
{
    console_window_backend::give_back_now();
}

void take_console_window_again()
{
    console_window_backend::take_again();
}

// On Windows the terminal that standard output is, is a console.
console_backend& terminal_backend()
{
    return console_window_backend::instance();
}

}  // namespace textwin
