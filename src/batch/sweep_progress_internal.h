#pragma once
// The words of the sweep's progress line, which the tests check on their own.

#include <cstdint>
#include <string>

// "120 of 1000 runs, 40.0 runs/s, 22 s left", the line for `seconds` since the start.
std::string SweepProgressText(uint64_t runsDone, uint64_t runs, double seconds);
