// Where a drop shadow starts. The original figures were products of a span
// with 0.2 and 0.15 in extended precision, truncated; as the nearest doubles
// lie just above 0.2 and just below 0.15, they come out as these integer
// forms (spans of 20, 40 and 60 give 2, 5 and 8 for 0.15, not 3, 6 and 9).
#pragma once

namespace textwin {

constexpr int fifth_of_span(int span)
{
    return span / 5;
}

constexpr int fifteen_percent_of_span(int span)
{
    return span >= 1 ? (15 * span - 1) / 100 : 0;
}

constexpr int at_least(int floor, int value)
{
    return value < floor ? floor : value;
}

static_assert(fifteen_percent_of_span(20) == 2 && fifteen_percent_of_span(21) == 3);
static_assert(fifteen_percent_of_span(40) == 5 && fifteen_percent_of_span(60) == 8);
static_assert(fifth_of_span(10) == 2 && fifth_of_span(15) == 3);

}  // namespace textwin
