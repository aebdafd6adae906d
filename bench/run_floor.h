#pragma once
// The floor of a run: the multiplies and adds the model makes in a step, counted once
// from the rate code (model/model_rates.h) and the step (simulation/rk4_step.h), at the
// peak rate of multiplies and adds of this machine's widest vector unit, every lane full
// and nothing fused. A run's distance from its floor is its time over that.

#include <cstdint>

// The multiplies, adds, subtracts and divides of one step of m ethnoses (the gates'
// compares and selects not counted), contact on for a third of the time as it is.
double StepOperations(int m);
// This machine's peak of vector multiplies and adds, in operations (lanes) per second:
// independent chains of them in the widest vector unit offered, measured once.
double PeakOperationsPerSecond();
double RunFloorSeconds(int m, int steps);  // steps x StepOperations(m) at the peak
