#pragma once
// The AVX2 step of ethnos_lanes.h for m, included by each file that lays out some of the m
// (ethnos_lanes_avx2*.cpp), each file's own copy of the steps it names.

#include "simulation/ethnos_lanes_step.h"

template <int m>
[[gnu::target("avx2"), gnu::flatten]] static bool StepAvx2(const EthnosLanesConstants& constants, ModelState& state,
                                                           TimeTerms& endTerms, TableOf<double>& stepStart) {
    return StepEthnosLanesOf<m, 4>(constants, state, endTerms, stepStart);
}
