#pragma once
// The progress line of a sweep, on standard error when that is a terminal: the runs
// done, runs per second and the time left, drawn in place with "\r" once the sweep has
// taken a second, redrawn at most four times a second, and cleared before any other
// line goes to standard error and at the end.

#include <cstdint>
#include <string>

void StartSweepProgress(uint64_t runs);      // the sweep's clock starts; nothing is shown yet
void ShowSweepProgress(uint64_t runsDone);   // draws the line when it is due
void ClearSweepProgress();                   // removes the line, if one is shown
