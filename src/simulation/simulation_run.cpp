#include "simulation/simulation_run.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "commands/command_keys.h"
#include "commands/plot_settings.h"
#include "commands/result_plot.h"
#include "platform/input/keyboard.h"

RunRecord CurrentRun;

namespace {

// The current-value vectors P..L, taken once per step rather than per value.
using StateView = OneBased<EthnosVector*, VariableCount>;

StateView CurrentState() {
    StateView view;
    for (int v = 1; v <= VariableCount; ++v) view[v] = &StateTable(v);
    return view;
}

// The time terms at t, the start of a step: the end of the step before when it is that.
const TimeTerms& StartTimeTermsOf(double t) {
    RunRecord& run = CurrentRun;
    if (run.EndTimeTerms.t == t) return run.EndTimeTerms;
    run.StartTimeTerms = TimeTermsAt(t);
    return run.StartTimeTerms;
}

// k := rates x h, the increments of a stage (k holds the rates on entry), and the trial
// values of the next stage, StepStartState + k / divisor.
template <int m>
void TakeIncrements(RunTable& k, double h, double divisor) {
    RunRecord& run = CurrentRun;
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            k[v][e] = k[v][e] * h;
            run.TrialState[v][e] = run.StepStartState[v][e] + k[v][e] / divisor;
        }
    }
}

}  // namespace

void CopyInitialValues() {
    for (int v = 1; v <= VariableCount; ++v) StateTable(v) = InitialValues(v);
}

void SetUpRun(uint16_t timeScale, uint8_t ethnosSelector) {
    assert(ethnosSelector <= MaxEthnoses && "the plot commands select ethnos 1..8, or 0 for all of them");
    State.t = 0;
    State.h = static_cast<double>(timeScale) / RunStepDivisor;
    const int m = EthnosInUse();
    for (int e = 1; e <= m; ++e) State.PTrend[e] = Constants.dP[e];
    CurrentRun.LastPlotValues = {};
    CurrentRun.TimeScale = timeScale;
    // "All the ethnoses" (0) reads the state of every ethnos itself; PlotValues then
    // follow ethnos 1.
    CurrentRun.EthnosSelector = std::clamp<uint8_t>(ethnosSelector, 1, MaxEthnoses);
    CurrentRun.StepCount = 0;
    CurrentRun.Overflowed = false;
    CurrentRun.OverflowTime = 0;
    CurrentRun.Sums = ConstantRowSums(m);
    CurrentRun.EndTimeTerms.t = std::numeric_limits<double>::quiet_NaN();  // equal to no time at all
}

// The step limit only matters for a span of 0: h is 0 then, t never passes the span,
// and the run would otherwise go on until a key is pressed.
bool RunStepDue() { return State.t <= CurrentRun.TimeScale && CurrentRun.StepCount < MaxRunSteps; }

namespace {

// One step for m ethnoses; m is a template argument so that the loops over the
// ethnoses are laid out in full.
template <int m>
bool TakeStepOf() {
    RunRecord& run = CurrentRun;
    const double h = State.h;
    const StateView y = CurrentState();
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) run.StepStartState[v][e] = (*y[v])[e];
    }
    // k1 = f(t, y) h; its P rates are PRate, RateP at the start of the step (the same
    // state, time and trend)
    EvaluateRates(run.StepStartState, StartTimeTermsOf(State.t), State.PTrend, run.Sums, m, run.K1);
    for (int e = 1; e <= m; ++e) State.PRate[e] = run.K1[1][e];
    TakeIncrements<m>(run.K1, h, 2);
    // k2 = f(t + h/2, y + k1/2) h
    State.t = State.t + h / 2;
    run.MiddleTimeTerms = TimeTermsAt(State.t);
    EvaluateRates(run.TrialState, run.MiddleTimeTerms, State.PTrend, run.Sums, m, run.K2);
    TakeIncrements<m>(run.K2, h, 2);
    // k3 = f(t + h/2, y + k2/2) h
    EvaluateRates(run.TrialState, run.MiddleTimeTerms, State.PTrend, run.Sums, m, run.K3);
    TakeIncrements<m>(run.K3, h, 1);
    // k4 = f(t + h, y + k3) h; t reaches the end of the step by a second half step
    State.t = State.t + h / 2;
    run.EndTimeTerms = TimeTermsAt(State.t);
    EvaluateRates(run.TrialState, run.EndTimeTerms, State.PTrend, run.Sums, m, run.K4);
    // y(t + h) = y + (k1 + 2 k2 + 2 k3 + k4) / 6, summed in this order
    bool finite = true;
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            run.K4[v][e] = run.K4[v][e] * h;
            const double sum = ((run.K1[v][e] + 2 * run.K2[v][e]) + 2 * run.K3[v][e]) + run.K4[v][e];
            const double value = run.StepStartState[v][e] + sum / 6;
            (*y[v])[e] = value;
            finite = finite && std::isfinite(value);
        }
    }
    ++run.StepCount;
    if (!finite) {
        run.Overflowed = true;
        run.OverflowTime = State.t;
        return false;
    }
    for (int v = 1; v <= VariableCount; ++v) run.PlotValues[v] = (*y[v])[run.EthnosSelector];
    for (int e = 1; e <= m; ++e) State.PTrend[e] = State.PRate[e];
    return true;
}

}  // namespace

bool TakeRunStep() {
    switch (EthnosInUse()) {
        case 1: return TakeStepOf<1>();
        case 2: return TakeStepOf<2>();
        case 3: return TakeStepOf<3>();
        case 4: return TakeStepOf<4>();
        case 5: return TakeStepOf<5>();
        case 6: return TakeStepOf<6>();
        case 7: return TakeStepOf<7>();
        case 8: return TakeStepOf<8>();
        default: return TakeStepOf<0>();
    }
}

uint8_t RunAndPlot(double yScale, uint8_t ethnosSelector) {
    CopyInitialValues();
    DrawPlotWindowAndGrids(yScale, ethnosSelector);
    SetUpRun(Settings.TimeScale, ethnosSelector);
    // The waiting-key test comes after the time test, once before every step, and
    // leaves the key in the queue for the command-key wait. It also shows the growing
    // curves in the window, at most about 60 times a second.
    while (RunStepDue() && !KeyPressed()) {
        if (!TakeRunStep()) break;
        DrawPlotStep();
    }
    return FinishPlot();
}
