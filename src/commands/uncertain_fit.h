#pragma once
// F in the Constants window: the entries marked with U (uncertainty.h) fitted to the
// --data observations, each within its range, from the values in force. The fit is
// FitEntries (batch/constant_fit.h) with seed FitSeed, one thread a processor and the
// widest lanes, the columns weighted as the plot's title payoff weights them (the window
// has no --weight): the fit of the command line's --fit --seed 1 with the ranges as its
// --free boxes. The fitted values become changes of the constants in force, as a typed
// value does, for S to save.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/constant_fit.h"
#include "batch/payoff.h"
#include "batch/payoff_points.h"
#include "batch/run_design.h"
#include "commands/program_state.h"

constexpr uint64_t FitSeed = DefaultDesignSeed;  // as --seed 1
constexpr const char* NoObservationsNote = "No observations: start the program with --data FILE.csv";
constexpr const char* NoEntriesToFitNote = "No entries to fit: U in the Constants window marks them";
constexpr const char* NoMemoryForFitNote = "No memory for the fit";

// What a fit or a chain of the marked entries starts from.
struct FitInputs {
    PayoffData data;            // the observations, the variances' weights
    std::vector<double> start;  // the marked entries' values in force, in the ranges' order
    PayoffPointsSettings settings;
};
// The inputs of the program's marks; false, with the note that says why, without
// observations, without marks or with a range whose FROM is not below its TO (as --free
// refuses it).
bool TakeFitInputs(const ProgramState& program, FitInputs& inputs, std::string& note);
// The fit of the marked entries, `watch` told of its progress; none, with the note that
// says why, where TakeFitInputs refuses or there is no memory for it.
std::optional<FitResult> FitUncertainEntries(const ProgramState& program, const FitWatch& watch, std::string& note);
// Puts the fitted values into the constants in force; each one that moves is a change.
void PutFittedValues(ProgramState& program, const FitResult& fit);
// "Fitting 3 entries: 212 evaluations, payoff 0.873"
std::string FitProgressText(size_t entries, const FitProgress& progress);
// "Fitted 3 entries: payoff 41.2 -> 0.873, 412 evaluations", or "Fit stopped by Esc: ..."
std::string FitOutcomeText(size_t entries, const FitResult& fit);
