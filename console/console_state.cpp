#include <algorithm>
#include <cstdlib>

#include "console/console_backend.h"
#include "console/console_control.h"
#include "console/console_state.h"
#include "console/platform.h"

namespace {

console_state make_initial_state()
{
    console_state state;
    blank_cells(state, 1, 1, state.width, state.height, 7);
    // The blank start screen is not the program's writing: a terminal keeps
    // what it showed until the program draws over it.
    forget_changed_cells(state);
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
    return standard_output_is_terminal() ? terminal_backend() : plain_text_backend();
}

// Exit handlers run in the reverse order of their registration: a program
// that installs its own after its first console call has it run first, so
// the last picture it draws is shown before the terminal is given back.
void finish_console()
{
    raw_state().backend->finish();
}

}  // namespace

void console_start(console_output output)
{
    console_state& state = raw_state();
    if (state.backend == nullptr) {
        state.backend = &choose_backend(output);
        (void)std::atexit(finish_console);
    }
}

console_state& console()
{
    console_state& state = raw_state();
    if (state.backend == nullptr) {
        console_start(CONSOLE_AUTO);
    }
    return state;
}

void console_flush()
{
    console().backend->flush();
}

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

void note_changed_cells(console_state& state, int left, int top, int right, int bottom)
{
    for (int y = top; y <= bottom; ++y) {
        changed_columns& row = state.changes[static_cast<std::size_t>(y - 1)];
        row.first = std::min(row.first, left);
        row.last = std::max(row.last, right);
    }
}

void forget_changed_cells(console_state& state)
{
    state.changes.fill(changed_columns{});
}
