#pragma once
// The step of ethnos_lanes.h laid out for m and a lane vector of W lanes; included by the
// file of each vector unit's step.

#include <cstring>
#include <utility>

#include "model/ethnos_count.h"
#include "model/ethnos_lanes_rates.h"
#include "model/lane_numbers.h"
#include "model/lane_pair.h"
#include "simulation/ethnos_lanes.h"
#include "simulation/rk4_step.h"

// The AVX2 steps of m = 5, 6 and of m = 7, 8, each pair compiled in a file of its own.
EthnosLanesStep Avx2EthnosLanesStepOfFiveOrSix(int m);
EthnosLanesStep Avx2EthnosLanesStepOfSevenOrEight(int m);

// The lanes a run of m ethnoses takes: 2, 4 or 8, the narrowest that holds m.
constexpr int EthnosLanesWidth(int m) { return m <= 2 ? 2 : m <= 4 ? 4 : 8; }

// Ethnoses 1..m of `values` in lanes 0..m-1, 0 in the lanes beyond.
template <int m, class Num>
[[gnu::always_inline]] inline EthnosLanesVector<Num> LanesOf(const EthnosVector& values) {
    EthnosLanesVector<Num> lanes;
    lanes.v = MadeLanes<Num>([&values](int j) { return j < m ? values[j + 1] : 0.0; });
    return lanes;
}
// Lanes 0..m-1 into ethnoses 1..m of `values`; the others stay as they are.
template <int m, class Num>
[[gnu::always_inline]] inline void StoreLanes(const EthnosLanesVector<Num>& lanes, EthnosVector& values) {
    double each[sizeof(Num) / sizeof(double)];
    std::memcpy(each, static_cast<const void*>(&lanes.v), sizeof(each));
    for (int e = 1; e <= m; ++e) values[e] = each[e - 1];
}

// `Native`: the lanes of the vector unit's registers (2 for the generic target's, 4 for
// AVX2, 8 for AVX-512); a wider vector is a pair of them, and its rates are made one
// register's block of ethnoses at a time (the sums over i reading every ethnos's values).
template <int m, int Native>
[[gnu::always_inline]] inline bool StepEthnosLanesOf(const EthnosLanesConstants& K, ModelState& state,
                                                     TimeTerms& endTerms, TableOf<double>& stepStart) {
    constexpr int width = EthnosLanesWidth(m), blockWidth = width < Native ? width : Native;
    using Num = typename NativeLanes<width, Native>::type;
    using Block = Lanes<blockWidth>;
    EthnosVector* const current[VariableCount] = {&state.P, &state.S, &state.M, &state.O, &state.T, &state.C, &state.L};
    EthnosLanesTable<Num> y;
    for (int v = 1; v <= VariableCount; ++v) y[v] = LanesOf<m, Num>(*current[v - 1]);
    const EthnosLanesVector<Num> trend = LanesOf<m, Num>(state.PTrend);
    EthnosLanesVector<Num> pRate;
    StepTablesOf<Num, EthnosLanesTable<Num>> tables;
    const auto values = [&](int v) __attribute__((always_inline))->EthnosLanesVector<Num>& { return y[v]; };
    const auto rates = [&](const EthnosLanesTable<Num>& at, const TimeTerms& time, EthnosLanesTable<Num>& out)
        __attribute__((always_inline)) {
        [&]<int... B>(std::integer_sequence<int, B...>) __attribute__((always_inline)) {
            (EvaluateEthnosRates<m, Block>(K, EthnosLanes<Block, B * blockWidth>{}, at, time, trend, K.Sums, out), ...);
        }
        (std::make_integer_sequence<int, width / blockWidth>());
    };
    // Every ethnos is a lane of one vector: the step's loops over the ethnoses take one entry.
    const Num unreal = TakeRk4Step<1>(values, tables, state.t, state.h, endTerms, pRate, rates);
    bool real = true;
    for (int lane = 0; lane < m; ++lane) real = real && LaneOf(unreal, lane) == 0;
    for (int v = 1; v <= VariableCount; ++v) {
        StoreLanes<m>(y[v], *current[v - 1]);
        StoreLanes<m>(tables.StepStartState[v], stepStart[v]);
    }
    StoreLanes<m>(pRate, state.PRate);
    if (real) StoreLanes<m>(pRate, state.PTrend);
    return real;
}
