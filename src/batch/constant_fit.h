#pragma once
// Fitting entries of the constants to observations: the point of the box of the free
// entries (each entry's FROM:TO, as PayoffPoints names them) where the payoff is least.
// A global search over the whole box comes first, then a local one from its best point;
// the candidates of each round are evaluated together, in the lanes and on the threads
// of the PayoffPoints. The search draws its random numbers from the seed alone and every
// payoff is the same for any threads and lanes, so a seed gives the same fit everywhere.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/payoff_points.h"
#include "batch/run_design.h"

constexpr uint32_t MaxFitEvaluations = 10'000'000;  // the most runs a fit may be given

struct FitSettings {
    uint64_t seed = DefaultDesignSeed;  // of the global search
    uint64_t maxEvaluations = 0;        // 0: the default for the number of entries
};

// How far a fit has come: on the calling thread after every round of evaluations.
struct FitProgress {
    uint64_t evaluations = 0;
    double payoff = 0;               // the least so far
    std::span<const double> values;  // its point, one value an entry
};
// Told of the progress at least every few milliseconds; false stops the fit at once,
// the best point so far kept.
using FitWatch = std::function<bool(const FitProgress&)>;

// A point at which the least payoff so far fell.
struct FitStep {
    uint64_t evaluations = 0;  // when it was found
    double payoff = 0;
    std::vector<double> values;
};

struct FitResult {
    std::vector<double> start;   // the entries' values in the model
    double startPayoff = 0;      // the payoff there
    std::vector<double> values;  // the fitted point
    double payoff = 0;           // the payoff there
    uint64_t evaluations = 0;
    double seconds = 0;            // from start to end, wall clock
    bool stopped = false;          // the watch stopped the fit
    std::vector<FitStep> history;  // every fall of the least payoff, in order
};

// The evaluations of a fit of this many entries when FitSettings gives none: 1000 + 200 k.
uint64_t DefaultFitEvaluations(size_t entries);
// Empty where this build fits; else why it cannot (the web build has no local search):
// the note of F in the Constants window, and the refusal of --fit, both made before any
// thread of a fit starts (FitEntries would end the program).
std::string_view MissingFitNote();
std::string_view MissingFitRefusal();
// Fits the entries of `payoffs` from `start` (one value an entry, within the box or not:
// the search keeps to the box).
FitResult FitEntries(PayoffPoints& payoffs, std::span<const double> start, const FitSettings& settings,
                     const FitWatch& watch = {});
