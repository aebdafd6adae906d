#pragma once
// Yardsticks for the run: the same model and the same Runge-Kutta steps written once
// more outside the program, as a straightforward hand-written loop and with odeint's
// fixed-step runge_kutta4, on the model constants handed to them. Both give the curves of the
// program's run to the last bit, which CompareWithTheRun checks.

#include <string>
#include <vector>

#include <cstdint>

#include "model/model_data.h"

// Every variable of every ethnos 1..m after every step, and the step's end time:
// (7 m + 1) values a step, variable v of ethnos e at (v - 1) m + e - 1, t last.
using RunCurves = std::vector<double>;

// The derivatives of the 7 m variables, laid out as above, at model time t for the P
// trends `trend` (m values): the rates of the model straight from their tables.
void ModelDerivatives(const ModelConstants& k, double t, const double* y, const double* trend, int m, double* dydt);

// A whole run over `timeScale` in steps of timeScale / 4000, until t passes the span or
// a value is no longer finite. Curves are kept when `curves` is given.
int RunHandWrittenLoop(Model& model, uint16_t timeScale, RunCurves* curves);  // the number of steps
int RunWithOdeint(Model& model, uint16_t timeScale, RunCurves* curves);       // the number of steps
// The program's own run (CopyInitialValues, SetUpRun, TakeRunStep), for comparison.
int RunProgram(Model& model, uint16_t timeScale, RunCurves* curves);

// Empty when the loop and odeint give the program's curves bit for bit, else where not.
std::string CompareWithTheRun(const Model& model, uint16_t timeScale);
