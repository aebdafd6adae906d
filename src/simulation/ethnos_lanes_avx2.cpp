// The step of a run with its ethnoses in the lanes of AVX2, laid out for each m.
#include "simulation/ethnos_lanes_step.h"

namespace {

template <int m>
[[gnu::target("avx2"), gnu::flatten]] bool StepAvx2(const EthnosLanesConstants& constants, ModelState& state,
                                                    TimeTerms& endTerms, TableOf<double>& stepStart) {
    return StepEthnosLanesOf<m, 4>(constants, state, endTerms, stepStart);
}

}  // namespace

EthnosLanesStep Avx2EthnosLanesStepOf(int m) {
    return WithEthnosCount(m, [](auto c) -> EthnosLanesStep { return &StepAvx2<c>; });
}
