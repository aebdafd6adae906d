#pragma once
// The levels of --bands P,...: the percentiles of a batch's values at every kept step, in
// the order given. A level is a number 0..100 (decimals and an exponent as the constants
// file writes numbers), or min or max. Each is named in the CSV header by its percentile
// in the shortest form that reads back to the same number ("p5", "p2.5", "p10" for "1e1")
// or as "min" and "max", so that the same levels always give the same columns.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t MaxBandLevels = 100;  // levels of one --bands list

struct BandLevel {
    double percent = 0;  // 0..100; min is 0, max is 100
    std::string name;    // the header's suffix: "p5", "p2.5", "min", "max"
};

// The levels of the list; false with a message naming --bands and the bad item for an
// empty list or item, a value that is not a number or lies outside 0..100, a level given
// twice (min is the percentile 0 and max the percentile 100), or more than MaxBandLevels.
bool ParseBandLevels(std::string_view text, std::vector<BandLevel>& levels, std::string& error);
