#pragma once
// One run's step with its ethnoses in lanes: the rates of all m ethnoses of a stage in
// one pass of vector operations, ethnos a in lane a - 1 (model/ethnos_lanes_rates.h),
// within the run's RK4 step (rk4_step.h). Each lane makes the operations of the run's
// scalar step for its ethnos in the same order, so every value is the scalar step's to
// the last bit; the run's record and working state are read and written as the scalar
// step does. A vector of 2, 4 or 8 lanes is taken, the narrowest that holds m; each
// vector unit's step is compiled in a file of its own (ethnos_lanes_*.cpp). SetUpRun
// (simulation_run.h) takes the step of the lanes that ETHNOSIM_LANES names, as a sweep's
// lanes are chosen, for each m where it is faster than the scalar step.

#include "model/ethnos_lanes.h"
#include "model/model_data.h"
#include "model/model_terms.h"
#include "simulation/lane_kind.h"

EthnosLanesStep PortableEthnosLanesStepOf(int m);  // the generic target's vectors, m = 1, 2 (else null)
EthnosLanesStep Avx2EthnosLanesStepOf(int m);      // AVX2 (two registers for m above 4)
EthnosLanesStep Avx512EthnosLanesStepOf(int m);    // AVX-512
// The step of a run of m ethnoses in the lanes of `kind`, or null where the run's scalar
// step is as fast or faster (the scalar kind, m = 1, the generic target beyond m = 2;
// measured in bench/ethnos_lanes_bench.cpp).
EthnosLanesStep EthnosLanesStepOf(LaneKind kind, int m);
