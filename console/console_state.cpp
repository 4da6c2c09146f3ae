#include "console/console_control.h"
#include "console/console_backend.h"
#include "console/console_state.h"

namespace {

console_state make_initial_state()
{
    console_state state;
    blank_cells(state, 1, 1, state.width, state.height, 7);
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
    case CONSOLE_AUTO:
        break;
    }
    return memory_backend();
}

}  // namespace

void console_start(console_output output)
{
    console_state& state = raw_state();
    if (state.backend == nullptr) {
        state.backend = &choose_backend(output);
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
}
