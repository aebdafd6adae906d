/*
 * Reads the outputs named on the command line and reduces the rows of a run to one number for
 * each. ParseSobolOutput and CheckSobolOutputs come first, so that an ethnos within the model's m
 * is used as an index. TallySobolRow is then called for each row in time order, and
 * SobolOutputValue picks the requested statistic from the tally at the end. Every tally gathers
 * all the statistics, whichever one is asked for.
 */
#include "batch/sobol_outputs.h"

#include <cmath>
#include <limits>

#include "batch/csv_rows.h"
#include "text/shown_text.h"

namespace {

struct StatisticName {
    SobolStatistic statistic;
    std::string_view name;
};
constexpr StatisticName StatisticNames[] = {
    {SobolStatistic::End, "end"},
    {SobolStatistic::Max, "max"},
    {SobolStatistic::ArgMax, "argmax"},
    {SobolStatistic::Mean, "mean"},
};

// A letter's position here is the column number stored in the output, so the order must stay in
// step with PassIntensityColumn and with the table numbers in ColumnValue.
constexpr std::string_view ColumnLetters = "PSMOTCLI";
constexpr int PassIntensityColumn = 7;

// The value of the column at the model's state; NaN where the CSV leaves it empty.
double ColumnValue(const SobolOutput& output, const Model& model) {
    const ModelState& state = model.State;
    // Tables are numbered from 1 and columns from 0: column 3, the letter O, reads table 4. The
    // ethnos is already counted from 1 and is used as it stands.
    if (output.column < PassIntensityColumn) return StateTable(state, output.column + 1)[output.ethnos];
    const double values[3] = {StateTable(state, 1)[output.ethnos], StateTable(state, 2)[output.ethnos],
                              StateTable(state, 3)[output.ethnos]};
    return PassIntensity(values, model.Constants.Nn * state.t + model.Constants.n0);
}

}  // namespace

bool ParseSobolOutput(std::string_view text, SobolOutput& output, std::string& error) {
    const size_t open = text.find('(');
    const std::string_view statistic = text.substr(0, open);
    const StatisticName* found = nullptr;
    for (const StatisticName& named : StatisticNames) {
        if (named.name == statistic) found = &named;
    }
    const std::string quoted = "--sobol " + QuotedProgramField(text) + ": ";
    if (open == std::string_view::npos || found == nullptr) {
        error = quoted + "the output is end(X), max(X), argmax(X) or mean(X) of a column X such as P1";
        return false;
    }
    const std::string_view column = text.substr(open + 1);
    // A letter of the columns, an ethnos 1..8 and the closing bracket: "P1)".
    const size_t letter = column.empty() ? std::string_view::npos : ColumnLetters.find(column[0]);
    // The length is tested first, so the later characters are read only when they exist. For
    // "max(I8)" the part checked is "I8)", which gives column 7 and ethnos 8.
    if (column.size() != 3 || letter == std::string_view::npos || column[1] < '1' || column[1] > '8' ||
        column[2] != ')') {
        error = quoted + "X names no column: P S M O T C L or I and an ethnos 1..8, such as P1";
        return false;
    }
    output.statistic = found->statistic;
    output.column = static_cast<int>(letter);
    output.ethnos = column[1] - '0';
    output.name = std::string(text);
    return true;
}

bool CheckSobolOutputs(const std::vector<SobolOutput>& outputs, int m, std::string& error) {
    for (const SobolOutput& output : outputs) {
        if (output.ethnos <= m) continue;
        error = "--sobol " + output.name + ": the column lies beyond the m = " + std::to_string(m) + " in force";
        return false;
    }
    return true;
}

// The tallies must hold one element for each output, in the same order, and start afresh for each
// run.
void TallySobolRow(const std::vector<SobolOutput>& outputs, const Model& model, SobolTally* tallies) {
    for (size_t k = 0; k < outputs.size(); ++k) {
        const double value = ColumnValue(outputs[k], model);
        if (std::isnan(value)) continue;
        SobolTally& tally = tallies[k];
        // The first row with the largest value keeps its place: a later equal one does not.
        if (tally.rows == 0 || value > tally.largest) {
            tally.largest = value;
            tally.largestTime = model.State.t;
        }
        tally.last = value;
        tally.sum += value;
        ++tally.rows;
    }
}

double SobolOutputValue(const SobolOutput& output, const SobolTally& tally) {
    // This also keeps the mean from dividing by zero.
    if (tally.rows == 0) return std::numeric_limits<double>::quiet_NaN();
    switch (output.statistic) {
        case SobolStatistic::End: return tally.last;
        case SobolStatistic::Max: return tally.largest;
        case SobolStatistic::ArgMax: return tally.largestTime;
        case SobolStatistic::Mean: return tally.sum / static_cast<double>(tally.rows);
    }
    return tally.last;
}
