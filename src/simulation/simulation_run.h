#pragma once
// The simulation run: a model integrated from time 0 to the time span with the
// classical fourth-order Runge-Kutta method in fixed steps of span / 4000, every
// variable of every ethnos 1..m at once. The run knows nothing of what is done with its
// values: the plot command, the CSV rows and the sweeps each read the model and the run
// record after every step. A run is a model (its working state) and a run record, both
// values handed in, so any number of runs can go on side by side.
//
// A step is the RK4 step of rk4_step.h, the one a group of runs in lanes takes too. It
// works on plain tables of the record: the state at its start, the four increments and
// the trial values; the working state (P..L, t, PRate, PTrend) is read at the start of
// the step and written at its end. The row sums of the constants are taken once, in
// SetUpRun (the constants stay as they are during a run), and the time terms once for
// each stage time: stages 2 and 3 share theirs, and a step's end is the next one's start.
// Where it is faster, the rates of a stage are made for every ethnos at once, ethnos a in
// lane a of the vector unit (ethnos_lanes.h), every value the scalar step's to the last bit.

#include <cstdint>

#include "model/ethnos_lanes.h"
#include "model/model_data.h"
#include "model/model_equations.h"
#include "simulation/rk4_step.h"

constexpr uint16_t StartTimeScale = 1200;        // the time span of a run at program start
constexpr int RunStepDivisor = 4000;             // h = time span / 4000
constexpr int MaxRunSteps = RunStepDivisor + 1;  // a run makes 4000 steps or one more

using RunTable = VariableTable;  // [variable 1..7][ethnos 1..8]

struct RunRecord {
    StepTablesOf<double> Tables;                 // StepStartState, K1..K4 and TrialState of the step
    OneBased<double, VariableCount> PlotValues;  // the plotted ethnos after the latest step
    uint16_t TimeScale = 0;                      // the span of this run
    uint8_t EthnosSelector = 1;                  // the ethnos whose values are plotted
    int StepCount = 0;                           // steps made so far
    bool Overflowed = false;                     // a state value left the real range
    double OverflowTime = 0;                     // the end time of the step where it did
    RowSums Sums;                                // the constants' row sums, taken at set-up
    TimeTerms EndTimeTerms;                      // of the latest step's end, where the next starts
    // The step with the ethnoses in lanes (simulation/ethnos_lanes.h), null for the scalar
    // step, and the constants laid out for it; both set up by SetUpRun.
    EthnosLanesStep LanesStep = nullptr;
    EthnosLanesConstants LanesConstants;
};

// How a run whose rows were kept ended: whole, or at an overflow.
struct RunEnd {
    bool overflowed = false;  // a value left the real range; the rows end before that step
    double overflowTime = 0;  // the end time of that step
};

void CopyInitialValues(Model& model);  // InitP..InitL of all 8 ethnoses into P..L
// t := 0, h, PTrend := dP, the record's counters, the constants' row sums and the step:
// with the ethnoses in the lanes ETHNOSIM_LANES names (the widest the processor offers
// when it names none, or none it offers), where that is faster than the scalar step.
void SetUpRun(Model& model, RunRecord& run, uint16_t timeScale, uint8_t ethnosSelector);
bool RunStepDue(const Model& model, const RunRecord& run);  // t has not passed the span (nor the step limit)
bool TakeRunStep(Model& model, RunRecord& run);  // one step; false, and no PlotValues, when a value became inf or nan
