// The attribute calls beside textcolor and textbackground: the whole
// attribute at once, and the intensity of the foreground.
#include "console/console_state.h"
#include <textwin/console.h>

namespace textwin {

namespace {

constexpr unsigned char intensity_bit = 0x08;

}  // namespace

}  // namespace textwin

using namespace textwin;

void textattr(int attribute)
{
    console_for_looking().attribute = static_cast<unsigned char>(attribute);
}

void highvideo()
{
    console_state& state = console_for_looking();
    state.attribute = static_cast<unsigned char>(state.attribute | intensity_bit);
}

void lowvideo()
{
    console_state& state = console_for_looking();
    state.attribute = static_cast<unsigned char>(state.attribute & ~intensity_bit);
}

void normvideo()
{
    console_state& state = console_for_looking();
    state.attribute = state.normattr;
}
