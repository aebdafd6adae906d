// The step of a group of runs in the lanes of AVX-512: 8 lanes, laid out for each m.
#include "simulation/lane_group.h"
#include "simulation/lane_group_step.h"

namespace {

template <int m>
[[gnu::target("avx512f"), gnu::flatten]] void StepAvx512(LaneGroup<Avx512>& g) {
    StepGroupOf<m>(g);
}

}  // namespace

GroupStep<Avx512> Avx512StepOf(int m) {
    return WithEthnosCount(m, [](auto c) -> GroupStep<Avx512> { return &StepAvx512<c>; });
}
