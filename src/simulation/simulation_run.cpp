#include "simulation/simulation_run.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <limits>
#include <string>

#include "model/ethnos_count.h"
#include "simulation/ethnos_lanes.h"
#include "simulation/simulation_run_internal.h"

namespace {

// The current-value vectors P..L of the working state, in curve order.
constexpr EthnosVector ModelState::*StateVariables[VariableCount] = {
    &ModelState::P, &ModelState::S, &ModelState::M, &ModelState::O, &ModelState::T, &ModelState::C, &ModelState::L};

EthnosVector& CurrentValues(ModelState& state, int v) { return state.*StateVariables[v - 1]; }

// What every step does after its values are made: the count, the overflow, or the plotted values.
bool EndRunStep(const Model& model, RunRecord& run, bool real) {
    ++run.StepCount;
    if (!real) {
        run.Overflowed = true;
        run.OverflowTime = model.State.t;
        return false;
    }
    for (int v = 1; v <= VariableCount; ++v) run.PlotValues[v] = StateTable(model.State, v)[run.EthnosSelector];
    return true;
}

// One step for m ethnoses; m is a template argument so that the loops over the
// ethnoses are laid out in full. The rates of a stage are those of the run's layout for
// m (model_equations.h); PTrend takes PRate only after a step whose values are all real.
template <int m>
bool TakeStepOf(Model& model, RunRecord& run) {
    const ModelConstants& constants = model.Constants;
    ModelState& state = model.State;
    const double unreal = TakeRk4Step<m>([&](int v) -> EthnosVector& { return CurrentValues(state, v); }, run.Tables,
                                         state.t, state.h, run.EndTimeTerms, state.PRate,
                                         [&](const RunTable& values, const TimeTerms& time, RunTable& rates) {
                                             EvaluateRatesOf<m>(constants, values, time, state.PTrend, run.Sums, rates);
                                         });
    const bool real = unreal == 0;
    if (real) {
        for (int e = 1; e <= m; ++e) state.PTrend[e] = state.PRate[e];
    }
    return EndRunStep(model, run, real);
}

// The lanes that ETHNOSIM_LANES names, as a sweep takes them; the widest offered otherwise.
LaneKind RunLaneKind() {
    LaneKind kind = WidestLaneKind();
    std::string error;
    if (!LaneKindFromText(std::getenv(LanesVariable), kind, error)) kind = WidestLaneKind();
    return kind;
}

}  // namespace

void CopyInitialValues(Model& model) {
    for (int v = 1; v <= VariableCount; ++v) StateTable(model.State, v) = InitialValues(model.Constants, v);
}

void SetUpRun(Model& model, RunRecord& run, uint16_t timeScale, uint8_t ethnosSelector) {
    SetUpRunInLanes(RunLaneKind(), model, run, timeScale, ethnosSelector);
}

void SetUpRunInLanes(LaneKind kind, Model& model, RunRecord& run, uint16_t timeScale, uint8_t ethnosSelector) {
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
    run.LanesStep = EthnosLanesStepOf(kind, m);
    if (run.LanesStep != nullptr) LoadEthnosLanesConstants(model.Constants, m, run.LanesConstants);
    run.EndTimeTerms.t = std::numeric_limits<double>::quiet_NaN();  // equal to no time at all
}

// The step limit only matters for a span of 0: h is 0 then, t never passes the span,
// and the run would otherwise go on until a key is pressed.
bool RunStepDue(const Model& model, const RunRecord& run) {
    return model.State.t <= run.TimeScale && run.StepCount < MaxRunSteps;
}

bool TakeRunStep(Model& model, RunRecord& run) {
    if (run.LanesStep != nullptr) {
        return EndRunStep(model, run,
                          run.LanesStep(run.LanesConstants, model.State, run.EndTimeTerms, run.Tables.StepStartState));
    }
    return WithEthnosCount(EthnosInUse(model.Constants), [&](auto m) { return TakeStepOf<m>(model, run); });
}
