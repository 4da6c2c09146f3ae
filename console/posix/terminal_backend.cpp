// Shows the console's screen on the terminal that standard output is.
#include <pthread.h>

#include <csignal>
#include <string>

#include "console/console_backend.h"
#include "console/console_state.h"
#include "console/frame_keeper.h"
#include "console/posix/standard_streams.h"
#include "console/posix/terminal_platform.h"
#include "console/posix/typed_keys.h"
#include "console/render/frame_throttle.h"
#include "console/render/screen_view.h"
#include "console/render/terminal_picture.h"

namespace textwin {

namespace {

// Enough for a whole 80 x 50 frame with a colour change at every cell, so
// that no frame allocates.
constexpr std::size_t frame_capacity = std::size_t{64} * 1024;

class terminal_backend_type final : public console_backend {
public:
    terminal_backend_type()
    {
        start_terminal_output();
        const terminal_size size = read_terminal_size();
        start_picture(picture_, size.columns, size.rows, locale_uses_utf8());
        picture_.latin1 = locale_uses_latin1();
        frame_.reserve(frame_capacity);
        // Nothing drawn yet, so the farewell needs no screen (and the console
        // is still starting: it cannot be asked). The handlers are in place
        // before the settings are borrowed, so that no signal can end the
        // process with the echo off.
        compose_farewell(picture_, screen_view{}, true, farewell_);
        set_terminal_farewell(farewell_);
        watch_terminal_signals();
        borrow_terminal_settings();
        take_standard_streams(terminal_settings_cover_input());
        // A forked child is a process of its own on the terminal: it draws
        // nothing, and its end gives nothing back.
        (void)::pthread_atfork(nullptr, nullptr, in_forked_child);
        console_state& state = console_as_drawn();
        state.drawer_asked = &keeper_.asked();
        state.drawer = &keeper_;
    }

    void screen_changed() override
    {
        if (forked_child != 0) {
            return;
        }
        std::int64_t now = 0;
        if (draw_next_change_) {
            draw_next_change_ = false;
            draw(coarse_milliseconds());
        } else if (change_wants_frame(throttle_, coarse_milliseconds, now)) {
            draw(now);
        } else {
            keeper_.note_held_back();
        }
        keeper_.end_operation();
    }

    void flush() override
    {
        draw(coarse_milliseconds());
        keeper_.end_operation();
    }

    // Asked as often as a change, it looks at the clock as seldom. A change
    // held back that waits for the keeper's frame is drawn with the
    // program's next count instead, at once.
    bool frame_wanted() override
    {
        if (--throttle_.changes_to_look != 0) {
            return false;
        }
        const std::int64_t now = coarse_milliseconds();
        note_clock_look(throttle_, now);
        draw_next_change_ = frame_due(throttle_, now) || keeper_.holds_back();
        return draw_next_change_;
    }

    void bell() override { (void)write_to_output("\a"); }

    void sound(unsigned hertz) override
    {
        flush();
        if (hertz == 0) {
            nosound();
            return;
        }
        // Without a tone generator a siren of many tones rings once.
        if (!start_tone(hertz) && bell_armed_) {
            bell();
            bell_armed_ = false;
        }
    }

    void nosound() override
    {
        stop_tone();
        bell_armed_ = true;
    }

    void delay(unsigned milliseconds) override
    {
        flush();
        const auto on_wake = [] { console().backend->flush(); };
        if (terminal_settings_cover_input()) {
            wait_taking_keys(milliseconds, on_wake);
        } else {
            wait_milliseconds(milliseconds, on_wake);
        }
    }

    void finish() override
    {
        if (finished_ || forked_child != 0) {
            return;
        }
        finished_ = true;
        // Nothing is drawn by the keeper from here on.
        console_state& state = console_as_drawn();
        state.drawer_asked = nullptr;
        state.drawer = nullptr;
        keeper_.stop();
        give_back_standard_streams();
        flush();
        stop_tone();
        const screen_view screen = view_of(console());
        // Ended in the background, the run leaves the shell's screen alone,
        // and a line on standard error comes as it is.
        if (terminal_in_background()) {
            stepped_below_ = true;
        } else {
            frame_.clear();
            compose_farewell(picture_, screen, screen.cursor_visible, frame_);
            add_step_below(screen, frame_);
            stepped_below_ = console_ends_below_picture() && picture_.pushed_away;
            (void)write_to_output(frame_);
        }
        give_back_terminal_settings();
        // A signal from here on has nothing more to give back.
        set_terminal_farewell({});
    }

    void step_below_picture() override
    {
        if (stepped_below_ || forked_child != 0) {
            return;
        }
        stepped_below_ = true;
        frame_.clear();
        compose_step_below(picture_, view_of(console()), frame_);
        (void)write_to_output(frame_);
    }

    void redraw() override
    {
        resume_terminal_drawing();
        flush();
    }

private:
    void draw(std::int64_t now)
    {
        if (forked_child != 0) {
            return;
        }
        const std::lock_guard<std::mutex> guard(keeper_.drawing());
        draw_locked(now);
    }

    void draw_locked(std::int64_t now)
    {
        keeper_.frame_drawn();
        throttle_.last_frame = now;
        // In the background the terminal is the shell's; back in front,
        // the picture is drawn whole, as it is now.
        if (terminal_in_background()) {
            in_background_ = true;
            return;
        }
        if (in_background_) {
            in_background_ = false;
            resume_terminal_drawing();
        }
        if (take_repaint_request()) {
            const terminal_size size = read_terminal_size();
            forget_terminal_contents(picture_, size.columns, size.rows);
        }
        console_state& state = console_as_drawn();
        frame_.clear();
        compose_frame(picture_, view_of(state), frame_);
        if (!frame_.empty()) {
            (void)write_to_output(frame_);
            remember_farewell();
        }
    }

    // What a signal handler sends: the cursor shown, since the program gets
    // no chance to show it itself, where the program left it or below a
    // whole picture.
    void remember_farewell()
    {
        const screen_view screen = view_of(console_as_drawn());
        farewell_.clear();
        compose_farewell(picture_, screen, true, farewell_);
        add_step_below(screen, farewell_);
        set_terminal_farewell(farewell_);
    }

    // After a picture of the whole screen, when the program asks for it,
    // the shell's next line goes at the start of the line below it, not
    // beside it.
    void add_step_below(const screen_view& screen, std::string& out) const
    {
        if (console_ends_below_picture() && picture_.pushed_away) {
            compose_step_below(picture_, screen, out);
        }
    }

    // The keeper's drawing, with the lock held.
    static void draw_held_back();
    static void in_forked_child();

    static inline volatile std::sig_atomic_t forked_child = 0;

    terminal_picture picture_;
    frame_throttle throttle_;
    frame_keeper keeper_{draw_held_back};
    std::string frame_;
    std::string farewell_;
    // The program was told that its next change is drawn now.
    bool draw_next_change_ = false;
    bool bell_armed_ = true;
    bool finished_ = false;
    bool stepped_below_ = false;  // the cursor stands below the picture already
    bool in_background_ = false;
};

// Never destroyed: the console's exit handler has finished it, a later
// handler may still make console calls, and in a forked child the keeper's
// lock and wait belong to a thread the child does not have.
terminal_backend_type& the_terminal_backend()
{
    static terminal_backend_type& backend = *new terminal_backend_type;
    return backend;
}

void terminal_backend_type::in_forked_child()
{
    forked_child = 1;
    // The keeper's lock may have been held at the fork, by a thread the
    // child does not have.
    console_as_drawn().drawer_asked = nullptr;
    leave_standard_streams_in_child();
    set_terminal_farewell({});
    leave_terminal_settings_in_child();
    the_terminal_backend().keeper_.leave_in_child();
}

void terminal_backend_type::draw_held_back()
{
    the_terminal_backend().draw_locked(coarse_milliseconds());
}

}  // namespace

console_backend& terminal_backend()
{
    return the_terminal_backend();
}

}  // namespace textwin
