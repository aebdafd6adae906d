/*
 * Scores a run against observed data while the run is being made, so that no rows have to be
 * stored. Weights are fixed first, from each column's spread or from the given ones; then every
 * new row goes through one of two entry points, for a whole model or for one lane of a group,
 * which fill tally.current and pass it to the same tallying step. That step moves a cursor through
 * the observations in time order and adds their weighted squares. The final payoff is read only
 * after the last row, because observations still ahead of the cursor turn it into inf. Rows must
 * arrive in ascending time, and a tally serves one run until its fields are reset.
 */
#include "batch/payoff.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "batch/csv_rows.h"
#include "constants/number_syntax.h"
#include "simulation/lane_run.h"
#include "text/shown_text.h"

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();

// The value of curve column `place` (CurveColumnNames order: P..L, I of each ethnos) in
// the model's row, I as the CSV computes it.
double ColumnValue(const Model& model, int place) {
    const int ethnos = place / (VariableCount + 1) + 1;
    const int variable = place % (VariableCount + 1) + 1;
    if (variable <= VariableCount) return StateTable(model.State, variable)[ethnos];
    const double values[3] = {model.State.P[ethnos], model.State.S[ethnos], model.State.M[ethnos]};
    return PassIntensity(values, model.Constants.Nn * model.State.t + model.Constants.n0);
}

// The same for lane `lane` of a group's rows, whose run has `constants`.
double LaneColumnValue(const LaneRows& rows, int lane, const ModelConstants& constants, int place) {
    const int ethnos = place / (VariableCount + 1) + 1;
    const int variable = place % (VariableCount + 1) + 1;
    if (variable <= VariableCount) return LaneValue(rows, variable, ethnos, lane);
    const double values[3] = {LaneValue(rows, 1, ethnos, lane), LaneValue(rows, 2, ethnos, lane),
                              LaneValue(rows, 3, ethnos, lane)};
    return PassIntensity(values, constants.Nn * rows.t + constants.n0);
}

// The population variance of a column's observed values: NaN with fewer than two.
double ObservedVariance(const Observations& data, size_t column) {
    // Two passes, the mean first and then the squared deviations, both skipping blanks. Observed 2
    // and 6 give mean 4, squares 4 + 4 and variance 8 / 2 = 4.
    double sum = 0;
    size_t count = 0;
    for (size_t row = 0; row < data.times.size(); ++row) {
        const double value = ObservedValue(data, row, column);
        if (std::isnan(value)) continue;
        sum += value;
        ++count;
    }
    if (count < 2) return std::numeric_limits<double>::quiet_NaN();
    const double mean = sum / static_cast<double>(count);
    double squares = 0;
    for (size_t row = 0; row < data.times.size(); ++row) {
        const double value = ObservedValue(data, row, column);
        if (!std::isnan(value)) squares += (value - mean) * (value - mean);
    }
    return squares / static_cast<double>(count);
}

// Adds the observations of `row` against the run's values there.
void AddObservations(const PayoffData& data, size_t row, const std::vector<double>& runValues, double& sum) {
    for (size_t column = 0; column < data.weights.size(); ++column) {
        const double observed = ObservedValue(data.observations, row, column);
        if (std::isnan(observed)) continue;
        // A run value of inf or NaN makes the whole sum inf, even in a column of weight 0; finite
        // terms added later leave it there.
        if (!std::isfinite(runValues[column])) {
            sum = Infinite;
            continue;
        }
        const double difference = runValues[column] - observed;
        sum += data.weights[column] * difference * difference;
    }
}

}  // namespace

bool ParsePayoffWeight(const std::string& text, PayoffWeight& weight, std::string& error) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "--weight takes COLUMN=W (P1=2), not '" + QuotedProgramField(text) + "'";
        return false;
    }
    weight.column = text.substr(0, equals);
    const std::string number = text.substr(equals + 1);
    // Written as !(>= 0) so that a NaN is refused along with negative numbers. The column name is
    // only checked for being non-empty here; MakePayoffData looks it up in the data.
    if (!ParseConstantNumber(number, weight.weight) || !(weight.weight >= 0)) {
        error = "--weight " + QuotedProgramField(weight.column) + ": the weight is a number of 0 or more, not '" +
                QuotedProgramField(number) + "'";
        return false;
    }
    return true;
}

bool MakePayoffData(Observations observations, const std::vector<PayoffWeight>& given, PayoffData& data,
                    std::string& error) {
    data.weights.clear();
    for (size_t column = 0; column < observations.columns.size(); ++column) {
        const double variance = ObservedVariance(observations, column);
        // The comparison is false for a NaN variance (fewer than two values) as well as for 0, so
        // both get weight 1. A variance of 4 gives 0.25.
        data.weights.push_back(variance > 0 ? 1 / variance : 1);
    }
    for (const PayoffWeight& weight : given) {
        const auto at = std::find(observations.names.begin(), observations.names.end(), weight.column);
        if (at == observations.names.end()) {
            error = "--weight " + QuotedProgramField(weight.column) + ": the data (--data " +
                    ShownSystemText(observations.file) + ") has no such column";
            return false;
        }
        // names and columns run in parallel, so the position of the name is also that of the
        // weight. A column given twice keeps its last weight.
        data.weights[static_cast<size_t>(at - observations.names.begin())] = weight.weight;
    }
    data.observations = std::move(observations);
    return true;
}

namespace {

// Adds the observations up to time t, whose row's values of the data's columns are in
// tally.current.
void TallyCurrentRow(const PayoffData& data, double t, PayoffTally& tally) {
    const Observations& observations = data.observations;
    std::vector<double>& between = tally.between;
    between.resize(observations.columns.size());
    for (; tally.nextRow < observations.times.size() && observations.times[tally.nextRow] <= t; ++tally.nextRow) {
        const double time = observations.times[tally.nextRow];
        // At the exact time the row's own values are used, free of interpolation rounding and of a
        // non-finite earlier row. Before the first row is tallied there is nothing to interpolate
        // from, so observations up to its time are compared with that row itself.
        if (time == t || !tally.started) {
            AddObservations(data, tally.nextRow, tally.current, tally.sum);
            continue;
        }
        // The callers let only a later t through, so the divisor is positive. With rows at 2 and 4
        // holding 10 and 20, an observation at 3 has fraction 0.5 and is compared with 15; if it
        // is 12 and the weight 0.25, it adds 0.25 * 9 = 2.25. A non-finite value in either row
        // carries into the result and so makes the sum inf.
        const double fraction = (time - tally.previousTime) / (t - tally.previousTime);
        for (size_t column = 0; column < between.size(); ++column) {
            between[column] = tally.previous[column] + fraction * (tally.current[column] - tally.previous[column]);
        }
        AddObservations(data, tally.nextRow, between, tally.sum);
    }
    // Swapping keeps both buffers in use without copying; the callers resize and overwrite current
    // before the next row.
    std::swap(tally.previous, tally.current);
    tally.previousTime = t;
    tally.started = true;
}

}  // namespace

void TallyPayoffRow(const PayoffData& data, const Model& model, PayoffTally& tally) {
    const std::vector<int>& columns = data.observations.columns;
    // Observations up to this time are already in the sum, and a second row at the same t would
    // make the interpolation divide by zero.
    if (tally.started && !(model.State.t > tally.previousTime)) return;  // the last row again
    tally.current.resize(columns.size());
    for (size_t column = 0; column < columns.size(); ++column)
        tally.current[column] = ColumnValue(model, columns[column]);
    TallyCurrentRow(data, model.State.t, tally);
}

void TallyPayoffLaneRow(const PayoffData& data, const LaneRows& rows, int lane, const ModelConstants& constants,
                        PayoffTally& tally) {
    const std::vector<int>& columns = data.observations.columns;
    if (tally.started && !(rows.t > tally.previousTime)) return;  // the last row again
    tally.current.resize(columns.size());
    for (size_t column = 0; column < columns.size(); ++column) {
        tally.current[column] = LaneColumnValue(rows, lane, constants, columns[column]);
    }
    TallyCurrentRow(data, rows.t, tally);
}

double PayoffOf(const PayoffData& data, const PayoffTally& tally) {
    const Observations& observations = data.observations;
    // Rows left with nothing but blanks do no harm; a single observed value is enough for inf,
    // whatever its column's weight.
    for (size_t row = tally.nextRow; row < observations.times.size(); ++row) {
        for (size_t column = 0; column < observations.columns.size(); ++column) {
            if (!std::isnan(ObservedValue(observations, row, column))) return Infinite;
        }
    }
    return tally.sum;
}

double RunPayoff(const PayoffData& data, Model& model, uint16_t timeScale, RunEnd& end) {
    PayoffTally tally;
    // The group has a single lane, so the lane number handed to the callback is ignored. The spans
    // refer to the caller's own model and end, which are therefore changed in place.
    RunLaneGroup(
        LaneKind::Scalar, std::span<Model>(&model, 1), timeScale, 1,
        [&](int, const Model& row) { TallyPayoffRow(data, row, tally); }, std::span<RunEnd>(&end, 1));
    return PayoffOf(data, tally);
}
