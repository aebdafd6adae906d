// The step of a run with its ethnoses in the lanes of AVX2, laid out for m = 7 and 8
// (beside ethnos_lanes_avx2.cpp, so that no file takes long to compile).
#include "simulation/ethnos_lanes_step.h"

namespace {

template <int m>
[[gnu::target("avx2"), gnu::flatten]] bool StepAvx2(const EthnosLanesConstants& constants, ModelState& state,
                                                    TimeTerms& endTerms, TableOf<double>& stepStart) {
    return StepEthnosLanesOf<m, 4>(constants, state, endTerms, stepStart);
}

}  // namespace

EthnosLanesStep Avx2EthnosLanesStepOfSevenOrEight(int m) { return m == 7 ? &StepAvx2<7> : &StepAvx2<8>; }
