#include "winlib/mono_rule.h"
#include "winlib/window_geometry.h"
#include <textwin/window.h>

using namespace textwin;

void win_mono_colors(text_window* window, std::int16_t* background, std::int16_t* foreground)
{
    if (window == nullptr || window->display != DISPLAY_MONO) {
        return;
    }
    int original_background = 0;
    if (background != nullptr) {
        original_background = *background;
    } else if (holds_buffers(*window)) {
        // The frame's top-left corner tells the background; with the blink
        // bit set the signed attribute byte reads as a negative background.
        original_background = static_cast<signed char>(window->image[1]) >> 4;
    } else {
        return;
    }
    const std::int16_t mapped_background = mono_background(original_background);
    if (background != nullptr) {
        *background = mapped_background;
    }
    if (foreground != nullptr) {
        *foreground = mono_foreground(*foreground, mapped_background);
    }
}
