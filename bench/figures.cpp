/*
 * Reduces per-round values to a median and quartiles, then prints them or judges them against a
 * goal. A spread of three zeros stands for no values, so both uses test for it first.
 */
#include "bench/figures.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

namespace {

// Interpolates between neighbours: with four values, q = 0.25 falls at 0.75, three quarters of the
// way from the first to the second. The input must be sorted and not empty, as size() - 1 would
// wrap.
double quantile(const std::vector<double>& sorted, double q)
{
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

bool empty(const spread& value)
{
    return value.median == 0 && value.low == 0 && value.high == 0;
}

}  // namespace

spread spread_of(std::vector<double> values)
{
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75)};
}

std::string figure(const spread& value, int decimals)
{
    if (empty(value)) {
        return "-";
    }
    std::array<char, 96> text{};
    (void)std::snprintf(text.data(), text.size(), "%.*f (%.*f-%.*f)", decimals, value.median,
                        decimals, value.low, decimals, value.high);
    return text.data();
}

std::string verdict(const spread& value, double goal, bool at_most)
{
    if (empty(value)) {
        return "not measured";
    }
    const bool met = at_most ? value.median <= goal : value.median >= goal;
    // For at most 1.10, quartiles 1.00 and 1.20 straddle the goal, so a median of 1.05 is only
    // narrowly met.
    const bool certain = at_most ? (value.high <= goal || value.low > goal)
                                 : (value.low >= goal || value.high < goal);
    if (!certain) {
        return met ? "met, narrowly" : "MISSED, narrowly";
    }
    return met ? "met" : "MISSED";
}
