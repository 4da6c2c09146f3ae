#include <algorithm>
#include <cstdlib>

#include "console/console_backend.h"
#include "console/console_state.h"
#include "console/platform.h"
#include <textwin/console_control.h>

namespace textwin {

namespace {

bool end_below_picture = false;

console_state make_initial_state()
{
    console_state state;
    blank_cells(state, 1, 1, state.width, state.height, 7);
    // The blank start screen is not the program's writing: a terminal keeps
    // what it showed until the program draws over it.
    state.written.fill(written_columns{});
    return state;
}

console_state& raw_state()
{
    static console_state state = make_initial_state();
    return state;
}

console_backend& choose_backend(console_output output)
{
    switch (output) {
    case CONSOLE_MEMORY:
        return memory_backend();
    case CONSOLE_AUTO:
        break;
    }
    return standard_output_is_drawing_terminal() ? terminal_backend() : plain_text_backend();
}

// Exit handlers run in the reverse order of their registration: a program
// that installs its own after its first console call has it run first, so
// the last picture it draws is shown before the terminal is given back.
void finish_console()
{
    console_backend& backend = *raw_state().backend;
    backend.finish();
    note_console_finished(backend);
}

}  // namespace

}  // namespace textwin

using namespace textwin;

void console_start(console_output output)
{
    console_state& state = raw_state();
    if (state.backend == nullptr) {
        state.backend = &choose_backend(output);
        // Made before the exit handler is registered, so that it outlives
        // the handler when the program ended the console itself.
        (void)ended_backend();
        (void)std::atexit(finish_console);
    }
}

void console_end()
{
    console_state& state = raw_state();
    if (state.backend != nullptr) {
        state.backend->finish();
        note_console_finished(*state.backend);
    }
    state.backend = &ended_backend();
}

namespace textwin {

console_state& console_for_looking()
{
    console_state& state = raw_state();
    if (state.backend == nullptr) {
        console_start(CONSOLE_AUTO);
    }
    return state;
}

console_state& console()
{
    console_state& state = console_for_looking();
    begin_console_operation(state);
    return state;
}

console_state& console_as_drawn()
{
    return raw_state();
}

bool console_started()
{
    return raw_state().backend != nullptr;
}

bool console_ends_below_picture()
{
    return end_below_picture;
}

}  // namespace textwin

void console_flush()
{
    console().backend->flush();
}

void console_end_below_picture(void)
{
    textwin::end_below_picture = true;
}

void console_redraw(void)
{
    console().backend->redraw();
}

int console_output_is_plain_text(void)
{
    return textwin::console_for_looking().backend == &textwin::plain_text_backend() ? 1 : 0;
}

int console_frame_wanted()
{
    return textwin::console_for_looking().backend->frame_wanted() ? 1 : 0;
}

namespace textwin {

void blank_cells(console_state& state, int left, int top, int right, int bottom,
                 unsigned char attribute)
{
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const std::size_t at = cell_offset(state, x, y);
            state.cells[at] = ' ';
            state.cells[at + 1] = attribute;
        }
    }
    note_changed_cells(state, left, top, right, bottom);
}

}  // namespace textwin
