// The benchmark's figures: the median and quartiles of a set of per-round
// values, as text, and whether a goal is met by them.
#pragma once

#include <string>
#include <vector>

struct spread {
    double median = 0;
    double low = 0;   // first quartile
    double high = 0;  // third quartile
};

// All zero for no values.
spread spread_of(std::vector<double> values);

// "median (low-high)", or "-" for a figure of no values.
std::string figure(const spread& value, int decimals = 2);

// "met" or "MISSED", with ", narrowly" when the interquartile range is not
// wholly on one side of the goal; "not measured" for a figure of no values.
std::string verdict(const spread& value, double goal, bool at_most);
