// The step of a run with its ethnoses in the lanes of the generic target's vectors, laid out
// for m = 1 and 2: beyond, in pairs of its registers, it is slower than the scalar step
// (bench/ethnos_lanes_bench.cpp), and the layouts of m = 3..8 would take a build minutes.
#include "simulation/ethnos_lanes_step.h"

namespace {

template <int m>
[[gnu::flatten]] bool StepPortable(const EthnosLanesConstants& constants, ModelState& state, TimeTerms& endTerms,
                                   TableOf<double>& stepStart) {
    return StepEthnosLanesOf<m, 2>(constants, state, endTerms, stepStart);
}

}  // namespace

EthnosLanesStep PortableEthnosLanesStepOf(int m) {
    if (m == 1) return &StepPortable<1>;
    if (m == 2) return &StepPortable<2>;
    return nullptr;
}
