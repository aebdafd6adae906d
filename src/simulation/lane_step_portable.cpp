// The step of a group of runs in the lanes of the generic target's vectors of 8 lanes,
// laid out for each m of 1 to 5; m of 6 to 8 in lane_step_portable_6_8.cpp.
#include "simulation/lane_group.h"
#include "simulation/lane_group_step.h"

namespace {

template <int m>
[[gnu::flatten]] void StepPortable(LaneGroup<Portable>& g) {
    StepGroupOf<m>(g);
}

}  // namespace

GroupStep<Portable> PortableStepOf(int m) {
    switch (m) {
        case 1: return &StepPortable<1>;
        case 2: return &StepPortable<2>;
        case 3: return &StepPortable<3>;
        case 4: return &StepPortable<4>;
        case 5: return &StepPortable<5>;
        default: return PortableStepOfSixToEight(m);
    }
}
