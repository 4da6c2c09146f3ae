#include <algorithm>
#include <cstdlib>

#include "console/console_backend.h"
#include "console/console_control.h"
#include "console/console_state.h"
#include "console/platform.h"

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
    if (state.drawer_asked != nullptr && state.drawer_asked->load(std::memory_order_acquire)) {
        state.before_operation();
    }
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

namespace {

// The bits of columns `first` to `last` (0-based, both included) that fall
// into the word holding columns `word_start` to `word_start` + 63.
std::uint64_t column_bits(int first, int last, int word_start)
{
    const int from = std::max(first, word_start) - word_start;
    const int to = std::min(last, word_start + 63) - word_start;
    if (from > to) {
        return 0;
    }
    const std::uint64_t up_to = to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
    return up_to & ~((std::uint64_t{1} << from) - 1);
}

}  // namespace

void note_changed_cells(console_state& state, int left, int top, int right, int bottom)
{
    const std::uint64_t low = column_bits(left - 1, right - 1, 0);
    const std::uint64_t high = column_bits(left - 1, right - 1, 64);
    for (int y = top; y <= bottom; ++y) {
        written_columns& row = state.written[static_cast<std::size_t>(y - 1)];
        row.bits[0] |= low;
        row.bits[1] |= high;
    }
}

}  // namespace textwin
