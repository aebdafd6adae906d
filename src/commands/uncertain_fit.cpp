/*
 * Fits the marked entries to the observations and puts the result into the constants in force.
 * TakeFitInputs checks and gathers what a run needs, for the fit here and for the chain;
 * FitUncertainEntries searches without changing the program, and PutFittedValues is the separate
 * step that does. Ranges, start values and fitted values are matched by position alone, so the
 * marks must stay the same from the first step to the last.
 */
#include "commands/uncertain_fit.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "batch/payoff.h"
#include "batch/payoff_points.h"
#include "constants/constant_sweep.h"
#include "constants/model_saver.h"
#include "simulation/lane_run.h"
#include "text/number_text.h"

namespace {

// A payoff as the plot's title gives it: three significant digits.
std::string PayoffText(double payoff) {
    char text[32];
    // 41.234 gives 41.2, and 1234 gives 1.23e+03.
    std::snprintf(text, sizeof text, "%.3g", payoff);
    return text;
}

std::string EntriesText(size_t entries) {
    return IntToText(static_cast<int>(entries)) + (entries == 1 ? " entry" : " entries");
}

ConstantEntry EntryOf(const SweepAxis& range) { return {range.key, range.row, range.column}; }

bool Listed(const std::vector<ConstantEntry>& entries, const ConstantEntry& entry) {
    // Keys are compared as pointers, not by name, so two entries match only when they refer to the
    // same key object.
    return std::any_of(entries.begin(), entries.end(), [&](const ConstantEntry& e) {
        return e.key == entry.key && e.row == entry.row && e.column == entry.column;
    });
}

std::string EvaluationsText(uint64_t evaluations) {
    return std::to_string(evaluations) + (evaluations == 1 ? " evaluation" : " evaluations");
}

}  // namespace

bool TakeFitInputs(const ProgramState& program, FitInputs& inputs, std::string& note) {
    const std::vector<SweepAxis>& ranges = program.Uncertain.ranges;
    std::string error;
    if (!program.Observed || !MakePayoffData(*program.Observed, {}, inputs.data, error)) {
        note = NoObservationsNote;
        return false;
    }
    if (ranges.empty()) {
        note = NoEntriesToFitNote;
        return false;
    }
    // The boxes of --free: a range the other way round, or of one value, is none.
    for (const SweepAxis& range : ranges) {
        // The negated test also refuses a NaN bound, for which every comparison is false.
        if (!(range.from < range.to)) {
            note = "The range of " + range.name + " to fit: FROM must be below TO";
            return false;
        }
    }
    // Cleared first, so inputs used before do not keep old values ahead of the new ones.
    inputs.start.clear();
    for (const SweepAxis& range : ranges) {
        inputs.start.push_back(EntryValue(program.CurrentModel.Constants, EntryOf(range)));
    }
    inputs.settings = {program.Settings.TimeScale, 0, WidestLaneKind()};
    return true;
}

std::optional<FitResult> FitUncertainEntries(const ProgramState& program, const FitWatch& watch, std::string& note) {
    FitInputs inputs;
    if (!TakeFitInputs(program, inputs, note)) return std::nullopt;
    try {
        PayoffPoints payoffs(program.CurrentModel, inputs.data, program.Uncertain.ranges, inputs.settings);
        return FitEntries(payoffs, inputs.start, FitSettings{FitSeed, 0}, watch);
    } catch (const std::bad_alloc&) {
        note = NoMemoryForFitNote;
        return std::nullopt;
    }
}

void PutFittedValues(ProgramState& program, const FitResult& fit) {
    const std::vector<SweepAxis>& ranges = program.Uncertain.ranges;
    // The second bound covers a result with fewer values than there are ranges: entries past its
    // end keep their values.
    for (size_t i = 0; i < ranges.size() && i < fit.values.size(); ++i) {
        const ConstantEntry entry = EntryOf(ranges[i]);
        double& value = EntryValue(program.CurrentModel.Constants, entry);
        // A value the fit left where it was is no change, as the same number typed is none.
        if (value == fit.values[i]) continue;
        value = fit.values[i];
        // An entry is listed once however often it is fitted; the list holds no value, so its
        // readers take the current one from the constants.
        if (!Listed(program.ChangedConstants, entry)) program.ChangedConstants.push_back(entry);
    }
}

std::string FitProgressText(size_t entries, const FitProgress& progress) {
    return "Fitting " + EntriesText(entries) + ": " + EvaluationsText(progress.evaluations) + ", payoff " +
           PayoffText(progress.payoff);
}

std::string FitOutcomeText(size_t entries, const FitResult& fit) {
    const std::string what = fit.stopped ? "Fit stopped by Esc" : "Fitted " + EntriesText(entries);
    return what + ": payoff " + PayoffText(fit.startPayoff) + " -> " + PayoffText(fit.payoff) + ", " +
           EvaluationsText(fit.evaluations);
}
