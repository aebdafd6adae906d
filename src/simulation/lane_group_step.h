#pragma once
// One step of a group of runs in lanes: the run's RK4 step (rk4_step.h) on lane vectors,
// with the rates laid out inline. Included by the file of each vector unit's step, which
// lays it out for each m.

#include "model/ethnos_count.h"
#include "model/lane_numbers.h"
#include "model/model_rates.h"
#include "simulation/lane_group.h"
#include "simulation/rk4_step.h"

template <int m, class Num>
[[gnu::always_inline]] inline void StepGroupOf(LaneGroup<Num>& g) {
    // Laid out inline, as the rates are: an inline function that is not has one name for
    // the portable and the AVX-512 step (both of Lanes<8>), and the linker keeps one.
    const auto values = [&](int v) __attribute__((always_inline))->EthnosVectorOf<Num>& { return g.y[v]; };
    const auto rates = [&](const TableOf<Num>& state, const TimeTerms& time, TableOf<Num>& out)
        __attribute__((always_inline)) {
        EvaluateEthnosesOf<m, Num>(g.K, 1, m, state, time, g.pTrend, g.sums, out);
    };
    g.unreal = TakeRk4Step<m>(values, g.tables, g.t, g.h, g.endTerms, g.pRate, rates);
    ++g.stepCount;
    // A lane that overflowed has ended; its trend is never read again.
    for (int e = 1; e <= m; ++e) g.pTrend[e] = Loaded(g.pRate[e]);
}
