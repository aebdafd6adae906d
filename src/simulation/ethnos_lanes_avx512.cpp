// The step of a run with its ethnoses in the lanes of AVX-512, laid out for each m.
#include "simulation/ethnos_lanes_step.h"

namespace {

template <int m>
[[gnu::target("avx512f"), gnu::flatten]] bool StepAvx512(const EthnosLanesConstants& constants, ModelState& state,
                                                         TimeTerms& endTerms, TableOf<double>& stepStart) {
    return StepEthnosLanesOf<m, 8>(constants, state, endTerms, stepStart);
}

}  // namespace

EthnosLanesStep Avx512EthnosLanesStepOf(int m) {
    return WithEthnosCount(m, [](auto c) -> EthnosLanesStep { return &StepAvx512<c>; });
}
