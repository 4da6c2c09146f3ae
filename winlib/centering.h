// Where a centred text starts. When the spare room is odd, the spare cell
// falls right of an odd-length text and left of an even-length one; the
// centred window rows and the centred console line share this rule.
#pragma once

namespace textwin {

// Cells left free before a text of `length` cells in a span of `width`.
constexpr int centered_lead(int width, int length)
{
    const int lead = (width - 1) / 2 - (length - 1) / 2;
    return lead < 0 ? 0 : lead;
}

static_assert(centered_lead(30, 8) == 11 && centered_lead(30, 7) == 11);
static_assert(centered_lead(31, 8) == 12 && centered_lead(80, 0) == 39);
static_assert(centered_lead(80, 80) == 0 && centered_lead(5, 9) == 0);

}  // namespace textwin
