#include "simulation/simulation_run.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "model/model_equations.h"
#include "platform/keyboard.h"
#include "simulation/plot_settings.h"
#include "simulation/result_plot.h"
#include "toolkit/command_keys.h"

RunRecord CurrentRun;

namespace {

// The current-value vectors P..L, taken once per step rather than per value.
using StateView = OneBased<EthnosVector*, VariableCount>;

StateView CurrentState() {
    StateView view;
    for (int v = 1; v <= VariableCount; ++v) view[v] = &StateTable(v);
    return view;
}

// k[v][e] := RateTable[v](e) x h for every variable and ethnos, all from the same state.
void EvaluateIncrements(RunTable& k, int m) {
    for (int v = 1; v <= VariableCount; ++v) {
        const RateFunction rate = RateTable[v];
        for (int e = 1; e <= m; ++e) k[v][e] = rate(static_cast<uint8_t>(e)) * State.h;
    }
}

// Y := StepStartState + k / divisor, the trial state of the next stage.
void SetTrialState(const StateView& y, const RunTable& k, double divisor, int m) {
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) (*y[v])[e] = CurrentRun.StepStartState[v][e] + k[v][e] / divisor;
    }
}

bool StateFinite(const StateView& y, int m) {
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            if (!std::isfinite((*y[v])[e])) return false;
        }
    }
    return true;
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
}

// The step limit only matters for a span of 0: h is 0 then, t never passes the span,
// and the run would otherwise go on until a key is pressed.
bool RunStepDue() { return State.t <= CurrentRun.TimeScale && CurrentRun.StepCount < MaxRunSteps; }

bool TakeRunStep() {
    RunRecord& run = CurrentRun;
    const int m = EthnosInUse();
    const StateView y = CurrentState();
    for (int e = 1; e <= m; ++e) State.PRate[e] = RateP(static_cast<uint8_t>(e));
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) run.StepStartState[v][e] = (*y[v])[e];
    }
    // k1 = f(t, y) h
    EvaluateIncrements(run.K1, m);
    // k2 = f(t + h/2, y + k1/2) h
    State.t = State.t + State.h / 2;
    SetTrialState(y, run.K1, 2, m);
    EvaluateIncrements(run.K2, m);
    // k3 = f(t + h/2, y + k2/2) h
    SetTrialState(y, run.K2, 2, m);
    EvaluateIncrements(run.K3, m);
    // k4 = f(t + h, y + k3) h; t reaches the end of the step by a second half step
    State.t = State.t + State.h / 2;
    SetTrialState(y, run.K3, 1, m);
    EvaluateIncrements(run.K4, m);
    // y(t + h) = y + (k1 + 2 k2 + 2 k3 + k4) / 6, summed in this order
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            const double sum = ((run.K1[v][e] + 2 * run.K2[v][e]) + 2 * run.K3[v][e]) + run.K4[v][e];
            (*y[v])[e] = run.StepStartState[v][e] + sum / 6;
        }
    }
    ++run.StepCount;
    if (!StateFinite(y, m)) {
        run.Overflowed = true;
        run.OverflowTime = State.t;
        return false;
    }
    for (int v = 1; v <= VariableCount; ++v) run.PlotValues[v] = (*y[v])[run.EthnosSelector];
    for (int e = 1; e <= m; ++e) State.PTrend[e] = State.PRate[e];
    return true;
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
