#pragma once
// The classical fourth-order Runge-Kutta step, once for every number type: double for
// a run (simulation_run.cpp), a lane vector (model/lane_numbers.h) for a group of runs
// side by side (lane_group_step.h). Both lay it out for their m and their vector unit;
// each lane makes the operations of the run's double in the same order, so its values
// are the run's to the last bit (the build fuses no multiply and add).
//
// The step reads the current values at its start and writes them at its end; what it
// works on in between (the state at its start, the four increments, the trial values)
// is a StepTablesOf of the caller's record. The rates of a stage come from `rates`,
// which knows the constants, the P trend and the row sums: the trend stays as it is for
// the whole step, and carrying PRate into it afterwards is the caller's, as is counting
// the step.

#include "model/model_equations.h"
#include "model/model_terms.h"

// The tables a step works on, [variable 1..7][ethnos 1..8] (or [variable][1], every
// ethnos of a run in the lanes of one vector: model/ethnos_lanes_rates.h).
template <class Num, class Table = TableOf<Num>>
struct StepTablesOf {
    Table StepStartState;  // every variable at the start of the step
    Table K1, K2, K3, K4;  // the four increments (rate times h)
    Table TrialState;      // the values the next stage evaluates
};

// k := rates x h, the increments of a stage (k holds the rates on entry), and the trial
// values of the next stage, StepStartState + k / divisor.
template <int m, class Num, class Table>
[[gnu::always_inline]] inline void TakeIncrements(StepTablesOf<Num, Table>& tables, Table& k, double h,
                                                  double divisor) {
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            k[v][e] = k[v][e] * h;
            tables.TrialState[v][e] = tables.StepStartState[v][e] + k[v][e] / divisor;
        }
    }
}

// One step of m ethnoses from time t to t + h (m: the entries of each variable's vector,
// 1 where every ethnos of a run is a lane of one vector). values(v) is the vector of the current
// values of variable v (1..7); rates(state, time terms, rates) writes the rates of every
// variable of ethnoses 1..m. endTerms holds the time terms of the step before's end,
// which are this one's start when t is their time; it is left with those of this step's
// end, and t with that time. pRate gets the P rates at the start of the step.
// The result is 0 where every new value is real (in each lane), else nan.
template <int m, class Num, class Table, class Values, class Vector, class Rates>
[[gnu::always_inline]] inline Num TakeRk4Step(Values&& values, StepTablesOf<Num, Table>& tables, double& t, double h,
                                              TimeTerms& endTerms, Vector& pRate, Rates&& rates) {
    // A local time, which no store into the tables can change.
    double time = t;
    for (int v = 1; v <= VariableCount; ++v) {
        const auto& y = values(v);
        for (int e = 1; e <= m; ++e) tables.StepStartState[v][e] = Loaded(y[e]);
    }
    // The time terms at the start of the step: the end of the step before when it is that.
    if (endTerms.t != time) endTerms = TimeTermsAt(time);
    // k1 = f(t, y) h; its P rates are PRate
    rates(tables.StepStartState, endTerms, tables.K1);
    for (int e = 1; e <= m; ++e) pRate[e] = Loaded(tables.K1[1][e]);
    TakeIncrements<m>(tables, tables.K1, h, 2);
    // k2 = f(t + h/2, y + k1/2) h
    time = time + h / 2;
    const TimeTerms middle = TimeTermsAt(time);
    rates(tables.TrialState, middle, tables.K2);
    TakeIncrements<m>(tables, tables.K2, h, 2);
    // k3 = f(t + h/2, y + k2/2) h
    rates(tables.TrialState, middle, tables.K3);
    TakeIncrements<m>(tables, tables.K3, h, 1);
    // k4 = f(t + h, y + k3) h; t reaches the end of the step by a second half step
    time = time + h / 2;
    const TimeTerms end = TimeTermsAt(time);
    rates(tables.TrialState, end, tables.K4);
    t = time;
    endTerms = end;
    // y(t + h) = y + (k1 + 2 k2 + 2 k3 + k4) / 6, summed in this order
    // value - value is 0 for a real value and nan for inf or nan, so the sum of them is 0
    // exactly while all the values are real.
    Num unreal = 0;
    for (int v = 1; v <= VariableCount; ++v) {
        auto& y = values(v);
        for (int e = 1; e <= m; ++e) {
            tables.K4[v][e] = tables.K4[v][e] * h;
            const Num sum = ((tables.K1[v][e] + 2 * tables.K2[v][e]) + 2 * tables.K3[v][e]) + tables.K4[v][e];
            const Num value = tables.StepStartState[v][e] + sum / 6;
            y[e] = Loaded(value);
            unreal = unreal + (value - value);
        }
    }
    return unreal;
}
