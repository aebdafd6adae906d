#pragma once
// The percentile of values sorted in increasing order, as a band of a batch gives it at
// each kept step: of N values, the p-th percentile (0..100) lies at the position
// (N - 1) p / 100 between the two order statistics beside it, interpolated linearly. The
// arithmetic is numpy's default percentile (method "linear") operation for operation, so
// the same values give the same double: q = p / 100, x = (N - 1) q, g = x - floor(x), and
// a + (b - a) g, or b - (b - a) (1 - g) from g = 0.5 on; a position at or past the last
// value is the last value.

#include <cstddef>
#include <vector>

// `count` is at least 1; `percent` is 0..100. Only the places that PercentilePlaces names
// are read, so values that hold their order statistics there (PlaceOrderStatistics) do.
double PercentileOfSorted(const double* sorted, size_t count, double percent);
// Appends the places of `count` sorted values that the percentile reads.
void PercentilePlaces(size_t count, double percent, std::vector<size_t>& places);
// Reorders `values` so that each of the `places` (any order, repeats allowed; each below
// `count`) holds the value a whole sort would put there: a few selections instead of a sort.
void PlaceOrderStatistics(double* values, size_t count, std::vector<size_t>& places);
