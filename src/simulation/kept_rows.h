#pragma once
// Which rows of a run are kept, for --every N and the Python module's every alike: the
// row at t = 0 (step 0's), every Nth step's, and the last step's, the one after which the
// run ends, whether at the end of its span or before a step whose values left the real
// range (that step gives no row). A run learns that a step overflows only once it has
// left the step before behind, so that row, held back as one the run went on from, is
// kept late.

#include <cstddef>
#include <cstdint>

#include "simulation/simulation_run.h"

// Whether the row after step `stepCount` (0: the row at t = 0) is kept; `runGoesOn`: a
// further step follows it, as far as the run knows.
constexpr bool StepRowKept(int stepCount, uint32_t every, bool runGoesOn) {
    return !runGoesOn || static_cast<uint32_t>(stepCount) % every == 0;
}
// Whether the row of the step before step `stepCount`, which overflowed, is kept now: it
// was held back when the run went on from it.
constexpr bool RowBeforeOverflowKept(int stepCount, uint32_t every) { return !StepRowKept(stepCount - 1, every, true); }
// The rows a run keeps at most: step 0's, every `every`-th of its 4000 or 4001 steps, and
// the last.
constexpr size_t KeptRowsAtMost(uint32_t every) { return MaxRunSteps / every + 2; }
