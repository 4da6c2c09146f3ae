// The one saved copy of the whole screen.
#include <cstddef>

#include "winlib/cell_heap.h"
#include <textwin/console.h>
#include <textwin/window.h>

namespace textwin {

namespace {

// The size is kept with the cells: after a change of text mode the screen
// may be larger than the copy, which must then not be read past its end.
struct saved_screen_slot {
    unsigned char* cells = nullptr;
    int width = 0;
    int height = 0;
};

saved_screen_slot saved_screen;

}  // namespace

}  // namespace textwin

using namespace textwin;

unsigned char* win_screen(std::int16_t code)
{
    if (code == SCREEN_SAVE) {
        // A save that finds no memory loses the earlier copy too.
        cell_heap_release(saved_screen.cells);
        text_info info{};
        gettextinfo(&info);
        saved_screen.width = info.screenwidth;
        saved_screen.height = info.screenheight;
        saved_screen.cells = cell_heap_take(static_cast<std::size_t>(saved_screen.width) *
                                            static_cast<std::size_t>(saved_screen.height));
        if (saved_screen.cells != nullptr) {
            gettext(1, 1, saved_screen.width, saved_screen.height, saved_screen.cells);
        }
    } else if (code == SCREEN_RESTORE && saved_screen.cells != nullptr) {
        // On a screen now smaller than the copy the console refuses it.
        puttext(1, 1, saved_screen.width, saved_screen.height, saved_screen.cells);
        cell_heap_release(saved_screen.cells);
        saved_screen.cells = nullptr;
    }
    return saved_screen.cells;
}
