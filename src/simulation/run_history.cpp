/*
 * Keeps a run in two flat arrays that grow together, one time per row and one fixed-width block of
 * values per row. StartRunHistory sets m, which fixes that width for both appending and reading,
 * so it has to come before the first append and m must not change afterwards. RecordWholeRun
 * drives the same functions through a complete run without a plot.
 */
#include "simulation/run_history.h"

#include <algorithm>
#include <cmath>

#include "simulation/simulation_run.h"

namespace {

constexpr int IntensityVariable = 8;

// The values of a row: P..L of each of the m ethnoses.
size_t RowValues(const RunHistory& history) { return static_cast<size_t>(history.m) * VariableCount; }

}  // namespace

RunHistory StartRunHistory(const Model& model, uint16_t timeScale, uint8_t ethnosSelector) {
    RunHistory history;
    history.TimeScale = timeScale;
    history.EthnosSelector = ethnosSelector;
    history.m = EthnosInUse(model.Constants);
    history.Nn = model.Constants.Nn;
    history.n0 = model.Constants.n0;
    // One row more than the steps, for the state at t = 0; a run within MaxRunSteps then never
    // reallocates while it is stepping.
    history.Times.reserve(MaxRunSteps + 1);
    history.Values.reserve(static_cast<size_t>(MaxRunSteps + 1) * RowValues(history));
    return history;
}

void AppendRunHistory(RunHistory& history, const Model& model) {
    history.Times.push_back(model.State.t);
    // Taken after every step of a plot: the row is made room for once and written in place.
    const ModelState& state = model.State;
    const size_t at = history.Values.size();
    history.Values.resize(at + RowValues(history));
    // Taken after the resize, which may move the buffer.
    double* row = history.Values.data() + at;
    for (int e = 1; e <= history.m; ++e, row += VariableCount) {
        row[0] = state.P[e];
        row[1] = state.S[e];
        row[2] = state.M[e];
        row[3] = state.O[e];
        row[4] = state.T[e];
        row[5] = state.C[e];
        row[6] = state.L[e];
    }
}

size_t RowCount(const RunHistory& history) { return history.Times.size(); }

bool HistoryValue(const RunHistory& history, size_t row, int variable, int ethnos, double& value) {
    // Nothing is range-checked here. With m = 3 a row is 21 values, so row 2 of ethnos 2 begins at
    // 2 * 21 + 7 = 49 and its variable 3 is at 51.
    const double* values = &history.Values[row * RowValues(history) + static_cast<size_t>(ethnos - 1) * VariableCount];
    if (variable != IntensityVariable) {
        value = values[variable - 1];
        return true;
    }
    // The same operations in the same order as the CSV rows and the plot.
    const double reference = history.Nn * history.Times[row] + history.n0;
    if (reference == 0) return false;
    const double intensity = ((values[0] + values[1]) + values[2]) / reference;
    if (!std::isfinite(intensity)) return false;
    value = intensity;
    return true;
}

size_t RowAtTime(const RunHistory& history, double t) {
    // Needs ascending times. For rows at 0, 0.5 and 1, t = 0.7 finds the row at 1 and steps back
    // to row 1; a t past the end gives the last row. An empty history also gives 0, so the caller
    // must know that a row exists.
    const auto after = std::upper_bound(history.Times.begin(), history.Times.end(), t);
    if (after == history.Times.begin()) return 0;
    return static_cast<size_t>(after - history.Times.begin()) - 1;
}

RunHistory RecordWholeRun(Model& model, uint16_t timeScale, uint8_t ethnosSelector) {
    RunRecord run;
    CopyInitialValues(model);
    SetUpRun(model, run, timeScale, ethnosSelector);
    RunHistory history = StartRunHistory(model, timeScale, ethnosSelector);
    AppendRunHistory(history, model);
    while (RunStepDue(model, run) && TakeRunStep(model, run)) AppendRunHistory(history, model);
    return history;
}
