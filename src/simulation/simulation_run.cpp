#include "simulation/simulation_run.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "model/ethnos_count.h"

namespace {

// The current-value vectors P..L of the working state, in curve order.
constexpr EthnosVector ModelState::* StateVariables[VariableCount] = {
    &ModelState::P, &ModelState::S, &ModelState::M, &ModelState::O,
    &ModelState::T, &ModelState::C, &ModelState::L};

EthnosVector& CurrentValues(ModelState& state, int v) { return state.*StateVariables[v - 1]; }

// k := rates x h, the increments of a stage (k holds the rates on entry), and the trial
// values of the next stage, StepStartState + k / divisor.
template <int m>
void TakeIncrements(RunRecord& run, RunTable& k, double h, double divisor) {
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            k[v][e] = k[v][e] * h;
            run.TrialState[v][e] = run.StepStartState[v][e] + k[v][e] / divisor;
        }
    }
}

// One step for m ethnoses; m is a template argument so that the loops over the
// ethnoses are laid out in full. The time terms of the middle and of the end are kept
// where TimeTermsAt writes them, and the end's go into the record only once the step is
// done, for the next step to start from.
template <int m>
bool TakeStepOf(Model& model, RunRecord& run) {
    const ModelConstants& constants = model.Constants;
    ModelState& state = model.State;
    const double h = state.h;
    for (int v = 1; v <= VariableCount; ++v) {
        const EthnosVector& y = CurrentValues(state, v);
        for (int e = 1; e <= m; ++e) run.StepStartState[v][e] = y[e];
    }
    // The time terms at the start of the step: the end of the step before when it is that.
    if (run.EndTimeTerms.t != state.t) run.EndTimeTerms = TimeTermsAt(state.t);
    // k1 = f(t, y) h; its P rates are PRate, RateP at the start of the step (the same
    // state, time and trend)
    EvaluateRatesOf<m>(constants, run.StepStartState, run.EndTimeTerms, state.PTrend, run.Sums, run.K1);
    for (int e = 1; e <= m; ++e) state.PRate[e] = run.K1[1][e];
    TakeIncrements<m>(run, run.K1, h, 2);
    // k2 = f(t + h/2, y + k1/2) h
    state.t = state.t + h / 2;
    const TimeTerms middle = TimeTermsAt(state.t);
    EvaluateRatesOf<m>(constants, run.TrialState, middle, state.PTrend, run.Sums, run.K2);
    TakeIncrements<m>(run, run.K2, h, 2);
    // k3 = f(t + h/2, y + k2/2) h
    EvaluateRatesOf<m>(constants, run.TrialState, middle, state.PTrend, run.Sums, run.K3);
    TakeIncrements<m>(run, run.K3, h, 1);
    // k4 = f(t + h, y + k3) h; t reaches the end of the step by a second half step
    state.t = state.t + h / 2;
    const TimeTerms end = TimeTermsAt(state.t);
    EvaluateRatesOf<m>(constants, run.TrialState, end, state.PTrend, run.Sums, run.K4);
    // y(t + h) = y + (k1 + 2 k2 + 2 k3 + k4) / 6, summed in this order
    bool finite = true;
    for (int v = 1; v <= VariableCount; ++v) {
        EthnosVector& y = CurrentValues(state, v);
        for (int e = 1; e <= m; ++e) {
            run.K4[v][e] = run.K4[v][e] * h;
            const double sum = ((run.K1[v][e] + 2 * run.K2[v][e]) + 2 * run.K3[v][e]) + run.K4[v][e];
            const double value = run.StepStartState[v][e] + sum / 6;
            y[e] = value;
            finite = finite && std::isfinite(value);
        }
    }
    run.EndTimeTerms = end;
    ++run.StepCount;
    if (!finite) {
        run.Overflowed = true;
        run.OverflowTime = state.t;
        return false;
    }
    for (int v = 1; v <= VariableCount; ++v) run.PlotValues[v] = CurrentValues(state, v)[run.EthnosSelector];
    for (int e = 1; e <= m; ++e) state.PTrend[e] = state.PRate[e];
    return true;
}

}  // namespace

void CopyInitialValues(Model& model) {
    for (int v = 1; v <= VariableCount; ++v) StateTable(model.State, v) = InitialValues(model.Constants, v);
}

void SetUpRun(Model& model, RunRecord& run, uint16_t timeScale, uint8_t ethnosSelector) {
    assert(ethnosSelector <= MaxEthnoses && "the plot commands select ethnos 1..8, or 0 for all of them");
    ModelState& state = model.State;
    state.t = 0;
    state.h = static_cast<double>(timeScale) / RunStepDivisor;
    const int m = EthnosInUse(model.Constants);
    for (int e = 1; e <= m; ++e) state.PTrend[e] = model.Constants.dP[e];
    run.TimeScale = timeScale;
    // "All the ethnoses" (0) reads the state of every ethnos itself; PlotValues then
    // follow ethnos 1.
    run.EthnosSelector = std::clamp<uint8_t>(ethnosSelector, 1, MaxEthnoses);
    run.StepCount = 0;
    run.Overflowed = false;
    run.OverflowTime = 0;
    run.Sums = ConstantRowSums(model.Constants, m);
    run.EndTimeTerms.t = std::numeric_limits<double>::quiet_NaN();  // equal to no time at all
}

// The step limit only matters for a span of 0: h is 0 then, t never passes the span,
// and the run would otherwise go on until a key is pressed.
bool RunStepDue(const Model& model, const RunRecord& run) {
    return model.State.t <= run.TimeScale && run.StepCount < MaxRunSteps;
}

bool TakeRunStep(Model& model, RunRecord& run) {
    return WithEthnosCount(EthnosInUse(model.Constants), [&](auto m) { return TakeStepOf<m>(model, run); });
}
