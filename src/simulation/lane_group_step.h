#pragma once
// One RK4 step of a group of runs in lanes, the same operations as the run's own step:
// included by the file of each vector unit's step, which lays it out for each m.

#include "model/ethnos_count.h"
#include "model/lane_numbers.h"
#include "model/model_equations.h"
#include "model/model_rates.h"
#include "simulation/lane_group.h"

// k := rates x h and the trial values of the next stage, start + k / divisor.
template <int m, class Num>
[[gnu::always_inline]] inline void TakeIncrements(LaneGroup<Num>& g, TableOf<Num>& k, double h, double divisor) {
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            k[v][e] = k[v][e] * h;
            g.trial[v][e] = g.start[v][e] + k[v][e] / divisor;
        }
    }
}

// TakeStepOf of simulation_run.cpp, operation for operation.
template <int m, class Num>
[[gnu::always_inline]] inline void StepGroupOf(LaneGroup<Num>& g) {
    // Locals, which no store into the tables can change.
    const double h = g.h;
    double t = g.t;
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) g.start[v][e] = g.y[v][e];
    }
    // k1 = f(t, y) h; its P rates are PRate
    const TimeTerms startTerms = g.endTerms.t == t ? g.endTerms : TimeTermsAt(t);
    EvaluateEthnosesOf<m, Num>(g.K, 1, m, g.start, startTerms, g.pTrend, g.sums, g.k1);
    for (int e = 1; e <= m; ++e) g.pRate[e] = g.k1[1][e];
    TakeIncrements<m>(g, g.k1, h, 2);
    // k2 = f(t + h/2, y + k1/2) h
    t = t + h / 2;
    const TimeTerms middleTerms = TimeTermsAt(t);
    EvaluateEthnosesOf<m, Num>(g.K, 1, m, g.trial, middleTerms, g.pTrend, g.sums, g.k2);
    TakeIncrements<m>(g, g.k2, h, 2);
    // k3 = f(t + h/2, y + k2/2) h
    EvaluateEthnosesOf<m, Num>(g.K, 1, m, g.trial, middleTerms, g.pTrend, g.sums, g.k3);
    TakeIncrements<m>(g, g.k3, h, 1);
    // k4 = f(t + h, y + k3) h
    t = t + h / 2;
    const TimeTerms endTerms = TimeTermsAt(t);
    EvaluateEthnosesOf<m, Num>(g.K, 1, m, g.trial, endTerms, g.pTrend, g.sums, g.k4);
    g.t = t;
    g.endTerms = endTerms;
    // y(t + h) = y + (k1 + 2 k2 + 2 k3 + k4) / 6, summed in this order
    // value - value is 0 for a real value and nan for inf or nan, so the sum of them is 0
    // in a lane exactly while all its values are real.
    Num unreal = 0;
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            g.k4[v][e] = g.k4[v][e] * h;
            const Num sum = ((g.k1[v][e] + 2 * g.k2[v][e]) + 2 * g.k3[v][e]) + g.k4[v][e];
            const Num value = g.start[v][e] + sum / 6;
            g.y[v][e] = value;
            unreal = unreal + (value - value);
        }
    }
    ++g.stepCount;
    g.unreal = unreal;
    // A lane that overflowed has ended; its trend is never read again.
    for (int e = 1; e <= m; ++e) g.pTrend[e] = g.pRate[e];
}
