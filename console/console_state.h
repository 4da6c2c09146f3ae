// The console's state, shared by the console's own translation units and its
// backends. Nothing outside console/ includes this header but the tests of
// the console's own parts.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "console/frame_keeper.h"
#include <textwin/console.h>

namespace textwin {

struct console_backend;

constexpr std::size_t max_screen_width = 80;
constexpr std::size_t max_screen_height = 50;

// The columns of one row that the program has ever written, one bit a
// column. A whole rectangle is marked with a few word operations, so that
// marking costs nothing next to the write itself.
struct written_columns {
    std::array<std::uint64_t, 2> bits{};

    bool holds(int x) const
    {
        const auto column = static_cast<unsigned>(x - 1);
        return ((bits[column / 64] >> (column % 64)) & 1U) != 0;
    }
};

struct console_state {
    int mode = C80;
    int last_mode = C80;  // what textmode(LASTMODE) switches to
    int width = 80;
    int height = 25;
    // Cells of the screen, row by row; only width x height of them are used.
    std::array<unsigned char, max_screen_width * max_screen_height * 2> cells{};
    // The text window and the cursor, in screen coordinates.
    int win_left = 1;
    int win_top = 1;
    int win_right = 80;
    int win_bottom = 25;
    int cursor_x = 1;
    int cursor_y = 1;
    unsigned char attribute = 7;
    unsigned char normattr = 7;
    int cursor_shape = _NORMALCURSOR;
    // Which cells were written, so that a backend can tell the program's
    // cells from what the outside world showed before it.
    std::array<written_columns, max_screen_height> written{};
    console_backend* backend = nullptr;
    // A backend with a thread of its own that may draw (the terminal's
    // frame keeper) sets these: while `drawer_asked` holds, every console
    // operation marks itself begun with `drawer` first, so that the thread never
    // reads the screen while the program changes it.
    const std::atomic<bool>* drawer_asked = nullptr;
    frame_keeper* drawer = nullptr;
};

// The console, started with the automatic output choice on first use; the
// start of every console operation.
console_state& console();
// The console for an operation that changes nothing a frame shows (the
// attribute) or only looks: started as by console(), without the mark of an
// operation that only a change's end takes away.
console_state& console_for_looking();
// The console as it is, for the code that draws it with the drawing lock
// held.
console_state& console_as_drawn();
// What console() adds to console_for_looking(): the mark of an operation
// begun, for an operation that has found what it asks for valid. Inline, as
// every row a window writes takes it.
inline void begin_console_operation(console_state& state)
{
    if (state.drawer_asked != nullptr && state.drawer_asked->load(std::memory_order_acquire)) {
        state.drawer->begin_operation();
    }
}
// Whether the console has started; does not start it.
bool console_started();
// Whether the program asked that the terminal's cursor end below the
// picture (console_end_below_picture).
bool console_ends_below_picture();

// The backend has finished (at the end of the process, or when the program
// ended the console): the report lines kept while it ran are written, and
// later ones follow them.
void note_console_finished(console_backend& backend);

inline std::size_t cell_offset(const console_state& state, int x, int y)
{
    return (static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(state.width) +
            static_cast<std::size_t>(x - 1)) *
           2;
}

// Blanks the given screen rectangle (already known to lie on the screen).
void blank_cells(console_state& state, int left, int top, int right, int bottom,
                 unsigned char attribute);

// Moves the rows of the rectangle (on the screen) up by one; its bottom row
// becomes blank in the attribute.
void scroll_rectangle_up(console_state& state, int left, int top, int right, int bottom,
                         unsigned char attribute);

// The bits of columns `first` to `last` (0-based, both included) that fall
// into the word holding columns `word_start` to `word_start` + 63.
[[gnu::always_inline]] inline std::uint64_t column_bits(int first, int last, int word_start)
{
    const int from = std::max(first, word_start) - word_start;
    const int to = std::min(last, word_start + 63) - word_start;
    if (from > to) {
        return 0;
    }
    const std::uint64_t up_to = to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
    return up_to & ~((std::uint64_t{1} << from) - 1);
}

// Every change to the cells is noted here (the rectangle lies on the screen).
// Inline: every row a window writes notes its cells.
[[gnu::always_inline]] inline void note_changed_cells(console_state& state, int left, int top,
                                                      int right, int bottom)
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
