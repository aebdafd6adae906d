// The step of a group of runs in the lanes of the generic target's vectors of 8 lanes, laid out as it can, laid out for
// each m.
#include "simulation/lane_group.h"
#include "simulation/lane_group_step.h"

namespace {

template <int m>
[[gnu::flatten]] void StepPortable(LaneGroup<Portable>& g) {
    StepGroupOf<m>(g);
}

}  // namespace

GroupStep<Portable> PortableStepOf(int m) {
    return WithEthnosCount(m, [](auto c) -> GroupStep<Portable> { return &StepPortable<c>; });
}
