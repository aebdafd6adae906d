// The step of a group of runs in the lanes of the generic target's vectors of 8 lanes,
// laid out for each m of 6 to 8 (and the m = 0 that WithEthnosCount gives for any other),
// beside lane_step_portable.cpp, so that neither file takes long to compile.
#include "simulation/lane_group.h"
#include "simulation/lane_group_step.h"

namespace {

template <int m>
[[gnu::flatten]] void StepPortable(LaneGroup<Portable>& g) {
    StepGroupOf<m>(g);
}

}  // namespace

GroupStep<Portable> PortableStepOfSixToEight(int m) {
    switch (m) {
        case 6: return &StepPortable<6>;
        case 7: return &StepPortable<7>;
        case 8: return &StepPortable<8>;
        default: return &StepPortable<0>;
    }
}
