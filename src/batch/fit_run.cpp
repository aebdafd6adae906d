/*
 * Runs a fit of the free entries and reports it. FitFreeEntries takes the start values from the
 * model and hands them with the payoffs to FitEntries; its result goes to the console through
 * FitTableText and into constants through SetFittedValues, which must come before WriteFitOut
 * saves them. The order of the free list ties these steps together: value e of the fit belongs to
 * entry e.
 */
#include "batch/fit_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "batch/csv_rows.h"
#include "batch/payoff_points.h"
#include "batch/payoff_runs.h"
#include "batch/run_manifest.h"
#include "constants/model_location.h"
#include "platform/files/constants_file_guard.h"
#include "text/shown_text.h"

namespace {

// A column of the table: its cells padded to the widest and two blanks after.
void PadColumn(std::vector<std::string>& cells) {
    // Cells of 5, 7 and 3 characters all end up 9 long, so the next column starts at the same
    // place in each line.
    size_t width = 0;
    for (const std::string& cell : cells) width = std::max(width, cell.size());
    for (std::string& cell : cells) cell.append(width + 2 - cell.size(), ' ');
}

}  // namespace

bool FitLaneKind(LaneKind& kind, std::string& error) {
    if (LaneKindFromText(std::getenv(LanesVariable), kind, error)) return true;
    // The message from LaneKindFromText is kept and the variable's name put before it, so the user
    // sees where the bad value came from.
    error = std::string(LanesVariable) + ": " + error;
    return false;
}

bool CheckFreeEntries(const std::vector<SweepAxis>& free, const ModelConstants& constants, std::string& error) {
    for (const SweepAxis& axis : free) {
        // The first entry that does not fit ends the check, so the message names that one alone.
        if (EntryFits(axis, constants)) continue;
        error = "--free " + QuotedProgramField(axis.text) +
                ": the entry lies beyond the m = " + std::to_string(EthnosInUse(constants)) + " in force";
        return false;
    }
    return true;
}

FitResult FitFreeEntries(const CsvExport& request, const Model& model, const PayoffData& data, LaneKind kind) {
    std::vector<double> start;
    ModelConstants constants = model.Constants;
    // Start values are read in the order of request.free, the same order PayoffPoints is given, so
    // each start meets its own entry.
    for (const SweepAxis& axis : request.free) start.push_back(SweptEntry(constants, axis));
    PayoffPoints payoffs(model, data, request.free, {request.timeScale, request.jobs, kind});
    return FitEntries(payoffs, start, {request.seed, request.maxEvaluations});
}

void SetFittedValues(const std::vector<SweepAxis>& free, const FitResult& fit, ModelConstants& constants) {
    // free must be the list the fit was made with, as values are matched by position only.
    for (size_t e = 0; e < free.size(); ++e) SetSweptEntry(free[e], fit.values[e], constants);
}

std::string FitTableText(const std::vector<SweepAxis>& free, const FitResult& fit) {
    // Each column begins with its heading, so entry e stands in row e + 1 and the headings are
    // padded along with the cells.
    std::vector<std::vector<std::string>> columns = {{"entry"}, {"start"}, {"fitted"}, {"from"}, {"to"}};
    for (size_t e = 0; e < free.size(); ++e) {
        columns[0].push_back(free[e].name);
        columns[1].push_back(ShortestText(fit.start[e]));
        columns[2].push_back(ShortestText(fit.values[e]));
        columns[3].push_back(ShortestText(free[e].from));
        columns[4].push_back(ShortestText(free[e].to));
    }
    // The last column is left unpadded, so no line ends in blanks.
    for (size_t c = 0; c + 1 < columns.size(); ++c) PadColumn(columns[c]);
    std::string text;
    for (size_t row = 0; row < columns[0].size(); ++row) {
        for (const std::vector<std::string>& column : columns) text += column[row];
        text += "\n";
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", fit.seconds);
    text += "payoff " + PayoffText(fit.startPayoff) + " -> " + PayoffText(fit.payoff) + ", " +
            std::to_string(fit.evaluations) + " evaluations, " + seconds;
    return text + (fit.stopped ? ", stopped\n" : "\n");
}

bool CheckFitOutTarget(const CsvExport& request, std::string& error) {
    if (request.fitOut.empty()) return true;
    const char* reason = nullptr;
    // The tests run from the constants file to the manifest and the first match gives the reason.
    // Paths not given are skipped, as is "-" for the CSV, which is not compared as a file name.
    if (IsConstantsFile(request.fitOut, ModelPathAsNamed(request.model))) {
        reason = "it is the model's constants file, which only S in the Constants window saves";
    } else if (!request.dataFile.empty() && SameOutputTarget(request.fitOut, request.dataFile)) {
        reason = "it is the data file";
    } else if (!request.path.empty() && request.path != "-" && SameOutputTarget(request.fitOut, request.path)) {
        reason = "it is the CSV file";
    } else if (!request.manifestPath.empty() && SameOutputTarget(request.fitOut, request.manifestPath)) {
        reason = "it is the manifest";
    } else {
        return true;
    }
    error = "--fit-out " + ShownSystemText(request.fitOut) + ": " + reason;
    return false;
}

bool WriteFitOut(const CsvExport& request, const ModelFileStamp& asRead, const ModelConstants& fitted,
                 std::string& error) {
    std::vector<ConstantEntry> changed;
    // Only the free entries are listed as changed; fitted must already hold their new values.
    for (const SweepAxis& axis : request.free) changed.push_back({axis.key, axis.row, axis.column});
    const SaveOutcome outcome = SaveConstantChangesCopy(request.model, asRead, fitted, changed, request.fitOut);
    if (outcome.saved) return true;
    const std::string_view refused = "Not saved: ";
    const std::string& message = outcome.message;
    error = "--fit-out " + ShownSystemText(request.fitOut) + ": " +
            (message.starts_with(refused) ? message.substr(refused.size()) : message);
    return false;
}
