// The screen as lines of text: one per row, trailing blanks cut, trailing
// empty rows left out, no escape sequences.
#pragma once

#include <string>

#include "console/render/screen_view.h"

namespace textwin {

std::string plain_text_of(const screen_view& screen, bool utf8);

}  // namespace textwin
