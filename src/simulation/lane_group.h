#pragma once
// The group of a lane run: the state of W runs side by side, each value a lane vector,
// and the step of a group for each vector unit. Each vector unit's step is compiled in a
// file of its own (lane_step_portable.cpp, lane_step_avx2.cpp, lane_step_avx512.cpp):
// the step is laid out in full for each m, and one file for all three took the compiler
// longer than the rest of the program together.

#include "model/lane_numbers.h"
#include "model/model_rates.h"
#include "simulation/rk4_step.h"

// The run record and working state of simulation_run.h, each value a lane vector. The
// time, the step and the step count are the same for every lane.
template <class Num>
struct LaneGroup {
    LaneConstants<Num> K;
    RowSumsOf<Num> sums;
    TableOf<Num> y;            // the current values (ModelState P..L)
    StepTablesOf<Num> tables;  // the step's tables, as RunRecord's
    EthnosVectorOf<Num> pRate, pTrend;
    double t = 0, h = 0;
    int stepCount = 0;
    TimeTerms endTerms;  // of the latest step's end, where the next starts
    Num unreal = 0;      // after a step: 0 in each lane whose values are all real, else nan
};

using Portable = Lanes<8>;  // laid out by the generic target
using Avx2 = Lanes<4>;
using Avx512 = Lanes<8>;

template <class Num>
using GroupStep = void (*)(LaneGroup<Num>&);

// The step of a group of m ethnoses (1..8) for each vector unit.
GroupStep<Portable> PortableStepOf(int m);
GroupStep<Avx2> Avx2StepOf(int m);
GroupStep<Avx512> Avx512StepOf(int m);
// The generic target's step of m = 6..8, compiled in a file of its own: the generic
// vectors take the compiler longest, and one file for every m took nearly two minutes
// under the sanitizers. PortableStepOf hands these m to it.
GroupStep<Portable> PortableStepOfSixToEight(int m);
