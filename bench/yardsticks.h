#pragma once
// Yardsticks for the run: the same model and the same Runge-Kutta steps written once
// more outside the program, as a hand-written loop and with odeint's fixed-step
// runge_kutta4, on the model constants handed to them. Both are written for speed as a
// careful programmer would write them: the ethnos count fixed at compile time, plain
// fixed-size arrays, the time terms once for each stage time and the row sums once a
// run. Both give the curves of the program's run to the last bit, which
// CompareWithTheRun checks.

#include <string>
#include <vector>

#include <cstdint>

#include "model/model_data.h"

// Every variable of every ethnos 1..m after every step, and the step's end time:
// (7 m + 1) values a step, variable v of ethnos e at (v - 1) m + e - 1, t last.
using RunCurves = std::vector<double>;

// What the rates take from the model time alone, taken once for each stage time.
struct YardstickTime {
    double t = 0;          // the model time
    bool contact = false;  // sin(t pi / 5) > 0.5
    double ageing = 0;     // 1 - e^(-0.03 t)
    double late = 0;       // 1 from t = 600 on, else 0
    double early = 0;      // 1 up to t = 600, else 0
};
// The sums over i = 1..m of row a of KPt, KMt and KMc (entry a - 1), taken once a run.
struct YardstickRowSums {
    double KPt[MaxEthnoses] = {}, KMt[MaxEthnoses] = {}, KMc[MaxEthnoses] = {};
};

void TakeYardstickTime(double t, YardstickTime& time);                // time := the time terms at t
YardstickRowSums YardstickRowSumsOf(const ModelConstants& k, int m);  // the row sums, i = 1..m
// The derivatives of the 7 m variables, laid out as above, at the time terms `time` for
// the P trends `trend` (m values): the rates of the model straight from their tables,
// for m = 1..8 fixed at compile time.
template <int m>
void ModelDerivatives(const ModelConstants& k, const YardstickTime& time, const YardstickRowSums& sums, const double* y,
                      const double* trend, double* dydt);

// A whole run over `timeScale` in steps of timeScale / 4000, until t passes the span or
// a value is no longer finite. Curves are kept when `curves` is given.
int RunHandWrittenLoop(Model& model, uint16_t timeScale, RunCurves* curves);  // the number of steps
int RunWithOdeint(Model& model, uint16_t timeScale, RunCurves* curves);       // the number of steps
// The program's own run (CopyInitialValues, SetUpRun, TakeRunStep), for comparison.
int RunProgram(Model& model, uint16_t timeScale, RunCurves* curves);

// Empty when the loop and odeint give the program's curves bit for bit, else where not.
std::string CompareWithTheRun(const Model& model, uint16_t timeScale);
