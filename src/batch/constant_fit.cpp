// The fit: a Latin hypercube of the box with the start point, evaluated as one batch in
// the lanes, then NLopt's BOBYQA from its best point, and once more from where that
// ended, with a smaller first step. The search works in the unit box: each entry mapped
// to 0..1 of its FROM:TO, so that entries of very different sizes are stepped alike.
// [SECTION] the search's state   [SECTION] the global stage   [SECTION] the local stage
#include "batch/constant_fit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlopt.hpp>

namespace {

// The points of the global stage for k entries, at most a third of the evaluations.
uint64_t GlobalPoints(size_t k, uint64_t maxEvaluations) {
    return std::max<uint64_t>(1, std::min<uint64_t>(20 * k, maxEvaluations / 3));
}
// BOBYQA's first step in the unit box, then the step of its second start.
constexpr double FirstStep = 0.1;
constexpr double RestartStep = 0.01;
// BOBYQA stops when a step moves every coordinate of the unit box by less than this, or
// the payoff by less than this part of itself.
constexpr double UnitTolerance = 1e-10;
constexpr double PayoffTolerance = 1e-15;

// The watch said stop, inside a call from NLopt: out through NLopt as its forced stop.
struct StoppedByWatch {};

// [SECTION] the search's state

struct Search {
    PayoffPoints& payoffs;
    const FitWatch& watch;
    std::vector<double> from, width;  // of each entry's box
    uint64_t budget = 0;              // evaluations left
    FitResult result;
    std::vector<double> bestUnit;  // result.values in the unit box
    std::vector<double> points;    // room for a batch's values
    std::vector<double> batchPayoffs;

    double ValueOf(size_t e, double u) const { return width[e] == 0 ? from[e] : from[e] + width[e] * u; }
    double UnitOf(size_t e, double x) const {
        if (width[e] == 0 || std::isnan(x)) return 0;
        return std::clamp((x - from[e]) / width[e], 0.0, 1.0);
    }

    // Evaluates the points of the unit box `units` (one after the other, k values each),
    // keeps the least payoff and its point, then tells the watch; false once the watch
    // said stop. The payoffs are taken in the points' order, so a tie goes to the first.
    bool Evaluate(std::span<const double> units, std::span<double> payoffsOut) {
        const size_t k = from.size();
        const size_t n = payoffsOut.size();
        points.resize(n * k);
        for (size_t i = 0; i < n; ++i) {
            for (size_t e = 0; e < k; ++e) points[i * k + e] = ValueOf(e, units[i * k + e]);
        }
        payoffs.Evaluate(points, payoffsOut);
        budget -= std::min<uint64_t>(budget, n);
        for (size_t i = 0; i < n; ++i) {
            ++result.evaluations;
            const double payoff = payoffsOut[i];
            if (!(payoff < result.payoff)) continue;
            result.payoff = payoff;
            result.values.assign(points.begin() + static_cast<std::ptrdiff_t>(i * k),
                                 points.begin() + static_cast<std::ptrdiff_t>((i + 1) * k));
            bestUnit.assign(units.begin() + static_cast<std::ptrdiff_t>(i * k),
                            units.begin() + static_cast<std::ptrdiff_t>((i + 1) * k));
            result.history.push_back({result.evaluations, payoff, result.values});
        }
        if (watch && !watch(FitProgress{result.evaluations, result.payoff, result.values})) result.stopped = true;
        return !result.stopped;
    }
};

// [SECTION] the global stage

// The start point, then a Latin hypercube of the box drawn from the seed, in one batch.
bool SearchTheBox(Search& search, std::span<const double> start, const FitSettings& settings) {
    const size_t k = search.from.size();
    const uint64_t n = GlobalPoints(k, search.budget);
    std::vector<double> units(k), scratch;
    for (size_t e = 0; e < k; ++e) units[e] = search.UnitOf(e, start[e]);
    // Where every payoff is inf, the fit ends at the start, brought into the box.
    search.bestUnit = units;
    for (size_t e = 0; e < k; ++e) search.result.values.push_back(search.ValueOf(e, units[e]));
    const uint64_t drawn = std::min<uint64_t>(n, search.budget) - 1;
    if (drawn > 0) {
        const RunDesign design = SampleDesign(search.payoffs.Entries(), drawn, settings.seed, true);
        ModelConstants constants;
        units.reserve((drawn + 1) * k);
        for (uint64_t run = 0; run < drawn; ++run) {
            SetDesignRun(design, run, constants, scratch);
            for (size_t e = 0; e < k; ++e) units.push_back(search.UnitOf(e, scratch[e]));
        }
    }
    std::vector<double> payoffs(units.size() / k);
    const bool going = search.Evaluate(units, payoffs);
    search.result.startPayoff = payoffs[0];
    return going;
}

// [SECTION] the local stage

// NLopt's objective: one point of the unit box. An inf payoff (a run that overflowed
// before an observation) goes to NLopt as HUGE_VAL, which it takes as a point worse than
// any other.
double LocalObjective(unsigned n, const double* x, double*, void* data) {
    Search& search = *static_cast<Search*>(data);
    double payoff = 0;
    if (!search.Evaluate(std::span<const double>(x, n), std::span<double>(&payoff, 1))) throw nlopt::forced_stop();
    return std::isfinite(payoff) ? payoff : HUGE_VAL;
}

// BOBYQA from the best point so far, within the unit box, for at most the evaluations
// left; false once the watch said stop.
bool SearchAround(Search& search, double firstStep) {
    const unsigned k = static_cast<unsigned>(search.from.size());
    if (search.budget == 0) return true;
    nlopt::opt local(nlopt::LN_BOBYQA, k);
    local.set_lower_bounds(std::vector<double>(k, 0.0));
    local.set_upper_bounds(std::vector<double>(k, 1.0));
    local.set_min_objective(LocalObjective, &search);
    local.set_xtol_abs(UnitTolerance);
    local.set_ftol_rel(PayoffTolerance);
    local.set_maxeval(static_cast<int>(std::min<uint64_t>(search.budget, std::numeric_limits<int>::max())));
    local.set_initial_step(firstStep);
    std::vector<double> x = search.bestUnit;
    double payoff = 0;
    try {
        local.optimize(x, payoff);
    } catch (const nlopt::forced_stop&) {
        return false;
    } catch (const nlopt::roundoff_limited&) {
        // The payoff cannot fall further in the numbers there are: the best point is kept.
    }
    return true;
}

}  // namespace

FitResult FitEntries(PayoffPoints& payoffs, std::span<const double> start, const FitSettings& settings,
                     const FitWatch& watch) {
    const auto began = std::chrono::steady_clock::now();
    const size_t k = payoffs.EntryCount();
    Search search{payoffs, watch, {}, {}, 0, {}, {}, {}, {}};
    for (const SweepAxis& entry : payoffs.Entries()) {
        search.from.push_back(entry.from);
        search.width.push_back(entry.to - entry.from);
    }
    search.budget = settings.maxEvaluations != 0 ? settings.maxEvaluations : DefaultFitEvaluations(k);
    search.result.start.assign(start.begin(), start.end());
    search.result.payoff = std::numeric_limits<double>::infinity();
    if (k > 0 && SearchTheBox(search, start, settings) && SearchAround(search, FirstStep)) {
        SearchAround(search, RestartStep);
    }
    search.result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return search.result;
}

uint64_t DefaultFitEvaluations(size_t entries) { return 200 + 100 * static_cast<uint64_t>(entries); }
