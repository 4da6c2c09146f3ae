// Copies of screen rectangles to and from cell buffers.
#include <cstring>

#include "console/console.h"
#include "console/console_backend.h"
#include "console/console_state.h"

namespace textwin {

namespace {

bool lies_on_screen(const console_state& state, int left, int top, int right, int bottom)
{
    return left >= 1 && left <= right && right <= state.width && top >= 1 && top <= bottom &&
           bottom <= state.height;
}

}  // namespace

}  // namespace textwin

using namespace textwin;

int gettext(int left, int top, int right, int bottom, void* dest)
{
    const console_state& state = console();
    if (dest == nullptr || !lies_on_screen(state, left, top, right, bottom)) {
        return 0;
    }
    const auto row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
    auto* out = static_cast<unsigned char*>(dest);
    for (int y = top; y <= bottom; ++y, out += row_bytes) {
        std::memcpy(out, &state.cells[cell_offset(state, left, y)], row_bytes);
    }
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source)
{
    console_state& state = console();
    if (source == nullptr || !lies_on_screen(state, left, top, right, bottom)) {
        return 0;
    }
    const auto row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
    const auto* in = static_cast<const unsigned char*>(source);
    for (int y = top; y <= bottom; ++y, in += row_bytes) {
        std::memcpy(&state.cells[cell_offset(state, left, y)], in, row_bytes);
    }
    note_changed_cells(state, left, top, right, bottom);
    state.backend->screen_changed();
    return 1;
}
