#pragma once
// The simulation run: the model integrated from time 0 to the time span with the
// classical fourth-order Runge-Kutta method in fixed steps of span / 4000, every
// variable of every ethnos 1..m at once. RunAndPlot is the whole operation of the plot
// commands; until the result plot draws from it, a run computes silently and ends in the
// command-key wait.
//
// A step works on plain tables of its own: the state at its start, the four increments
// and the trial values; the working state (P..L, t, PRate, PTrend) is read at the start
// of the step and written at its end. The row sums of the constants are taken once, in
// SetUpRun (the constants stay as they are during a run), and the time terms once for
// each stage time: stages 2 and 3 share theirs, and a step's end is the next one's start.

#include <cstdint>

#include "model/model_data.h"
#include "model/model_equations.h"

constexpr uint16_t StartTimeScale = 1200;         // the time span of a run at program start
constexpr int RunStepDivisor = 4000;              // h = time span / 4000
constexpr int MaxRunSteps = RunStepDivisor + 1;  // a run makes 4000 steps or one more

using RunTable = VariableTable;  // [variable 1..7][ethnos 1..8]

struct RunRecord {
    RunTable StepStartState;                        // every variable at the start of the step
    RunTable K1, K2, K3, K4;                        // the four increments (rate times h)
    RunTable TrialState;                            // the values the next stage evaluates
    OneBased<double, VariableCount> PlotValues;     // the plotted ethnos after the latest step
    OneBased<double, VariableCount> LastPlotValues; // the step before; 0 at the start, kept by the plot
    uint16_t TimeScale = 0;                         // the span of this run
    uint8_t EthnosSelector = 1;                     // the ethnos whose values are plotted
    int StepCount = 0;                              // steps made so far
    bool Overflowed = false;                        // a state value left the real range
    double OverflowTime = 0;                        // the end time of the step where it did
    RowSums Sums;                                   // the constants' row sums, taken at set-up
    TimeTerms StartTimeTerms, MiddleTimeTerms;      // of the step's start (when not its end) and middle
    TimeTerms EndTimeTerms;                         // of the latest step's end, where the next starts
};

extern RunRecord CurrentRun;  // the single instance, read by the plot

void CopyInitialValues();                   // InitP..InitL of all 8 ethnoses into P..L
void SetUpRun(uint16_t timeScale, uint8_t ethnosSelector);  // t := 0, h, PTrend := dP, counters, row sums
bool RunStepDue();   // t has not passed the span (and the step limit is not reached)
bool TakeRunStep();  // one step; false, and nothing plotted, when a value became inf or nan
// The plot commands: copy, step until the span is covered or a key waits (the key stays
// queued for the wait that follows), then return the next command code.
uint8_t RunAndPlot(double yScale, uint8_t ethnosSelector);
