#pragma once
// SetUpRun with the lanes named by the caller instead of ETHNOSIM_LANES: the tests compare
// each kind's run with the scalar step's, and the benchmarks time them side by side.

#include <cstdint>

#include "model/model_data.h"
#include "simulation/lane_kind.h"
#include "simulation/simulation_run.h"

// SetUpRun, the step taken with the ethnoses in the lanes of `kind` where they are faster
// (LaneKind::Scalar: always the scalar step).
void SetUpRunInLanes(LaneKind kind, Model& model, RunRecord& run, uint16_t timeScale, uint8_t ethnosSelector);
