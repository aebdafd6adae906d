// The step of a run with its ethnoses in the lanes of the generic target's vectors, laid out for each m.
#include "simulation/ethnos_lanes_step.h"

namespace {

template <int m>
[[gnu::flatten]] bool StepPortable(const EthnosLanesConstants& constants, ModelState& state, TimeTerms& endTerms,
                                   TableOf<double>& stepStart) {
    return StepEthnosLanesOf<m, 2>(constants, state, endTerms, stepStart);
}

}  // namespace

EthnosLanesStep PortableEthnosLanesStepOf(int m) {
    return WithEthnosCount(m, [](auto c) -> EthnosLanesStep { return &StepPortable<c>; });
}
