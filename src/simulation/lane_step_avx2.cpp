// The step of a group of runs in the lanes of AVX2: 4 lanes, laid out for each m.
#include "simulation/lane_group.h"
#include "simulation/lane_group_step.h"

namespace {

template <int m>
[[gnu::target("avx2"), gnu::flatten]] void StepAvx2(LaneGroup<Avx2>& g) {
    StepGroupOf<m>(g);
}

}  // namespace

GroupStep<Avx2> Avx2StepOf(int m) {
    return WithEthnosCount(m, [](auto c) -> GroupStep<Avx2> { return &StepAvx2<c>; });
}
