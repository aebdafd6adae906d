#pragma once
// The progress line of a sweep, on standard error when that is a terminal: the runs
// done, runs per second and the time left, drawn in place with "\r" once the sweep has
// taken a second, redrawn at most four times a second, and cleared before any other
// line goes to standard error and at the end.

#include <chrono>
#include <cstddef>
#include <cstdint>

// The line of one sweep, which the sweep keeps while it runs.
struct SweepProgress {
    bool enabled = false;  // standard error is a terminal
    uint64_t runs = 0;
    std::chrono::steady_clock::time_point start{};
    double lastDrawSeconds = 0;
    size_t shownLength = 0;  // characters of the line on the terminal; 0: none
};

SweepProgress StartSweepProgress(uint64_t runs);                     // the sweep's clock starts; nothing is shown yet
void ShowSweepProgress(SweepProgress& progress, uint64_t runsDone);  // draws the line when it is due
void ClearSweepProgress(SweepProgress& progress);                    // removes the line, if one is shown
