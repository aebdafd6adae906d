// The fit: a Latin hypercube of the box with the start point, evaluated as one batch in
// the lanes; then NLopt's BOBYQA from its best few points side by side, each on a thread
// of its own, their points of a round evaluated together as one batch (a search waits for
// its payoff, so the rounds and every search's steps are the same however the threads
// run); last, where a search ended at its share of the evaluations before it settled,
// BOBYQA once more from the best point, with a smaller first step. The search
// works in the unit box: each entry mapped to 0..1 of its FROM:TO, so that entries of
// very different sizes are stepped alike.
// [SECTION] the search's state   [SECTION] the global stage   [SECTION] the local searches
// [SECTION] the searches side by side
#include "batch/constant_fit.h"

#include <nlopt.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>

namespace {

// The points of the global stage for k entries, at most a third of the evaluations.
uint64_t GlobalPoints(size_t k, uint64_t maxEvaluations) {
    return std::max<uint64_t>(1, std::min<uint64_t>(20 * k, maxEvaluations / 3));
}
// The local searches side by side, from the best points of the box; they take this part
// of the evaluations left after the box's, the last search the rest (where one of them
// ended at its share before it settled).
constexpr size_t SideBySideSearches = 32;
constexpr double SideBySideShare = 0.9;
// BOBYQA's first step in the unit box, then the step of its second start.
constexpr double FirstStep = 0.1;
constexpr double RestartStep = 0.01;
// BOBYQA stops when a step moves every coordinate of the unit box by less than this, or
// the payoff by less than this part of itself.
constexpr double UnitTolerance = 1e-10;
constexpr double PayoffTolerance = 1e-15;

// [SECTION] the search's state

struct Search {
    PayoffPoints& payoffs;
    const FitWatch& watch;
    std::vector<double> from, width;  // of each entry's box
    uint64_t budget = 0;              // evaluations left
    FitResult result;
    std::vector<double> bestUnit;  // result.values in the unit box
    std::vector<double> points;    // room for a batch's values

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

// The start point, then a Latin hypercube of the box drawn from the seed, in one batch;
// `units` and `payoffs` get the points and their payoffs.
bool SearchTheBox(Search& search, std::span<const double> start, const FitSettings& settings,
                  std::vector<double>& units, std::vector<double>& payoffs) {
    const size_t k = search.from.size();
    const uint64_t n = GlobalPoints(k, search.budget);
    std::vector<double> scratch;
    units.assign(k, 0);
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
    payoffs.assign(units.size() / k, 0);
    const bool going = search.Evaluate(units, payoffs);
    search.result.startPayoff = payoffs[0];
    return going;
}

// [SECTION] the local searches

// NLopt's C interface: the program loads no C++ runtime of another library (NLopt's C++
// one brings the shared libstdc++, a third of a start-up's time). An objective never
// throws through NLopt's C code: it stops the search (nlopt_force_stop) instead.
using LocalSearch = std::unique_ptr<nlopt_opt_s, decltype(&nlopt_destroy)>;

// BOBYQA of k entries within the unit box, for at most `evaluations`, `objective` called
// with `data`; empty where NLopt has no memory for it.
LocalSearch MakeLocalSearch(unsigned k, uint64_t evaluations, double firstStep, nlopt_func objective, void* data) {
    LocalSearch local(nlopt_create(NLOPT_LN_BOBYQA, k), &nlopt_destroy);
    if (!local) return local;
    nlopt_opt opt = local.get();
    nlopt_set_lower_bounds1(opt, 0.0);
    nlopt_set_upper_bounds1(opt, 1.0);
    nlopt_set_xtol_abs1(opt, UnitTolerance);
    nlopt_set_ftol_rel(opt, PayoffTolerance);
    nlopt_set_maxeval(opt, static_cast<int>(std::min<uint64_t>(evaluations, std::numeric_limits<int>::max())));
    nlopt_set_initial_step1(opt, firstStep);
    nlopt_set_min_objective(opt, objective, data);
    return local;
}

// The sequential search's objective: one point of the unit box, evaluated alone. An inf
// payoff (a run that overflowed before an observation) goes to NLopt as HUGE_VAL, which
// it takes as a point worse than any other.
struct AloneSlot {
    Search* search = nullptr;
    nlopt_opt opt = nullptr;
    std::exception_ptr failure;  // of the batch, thrown once NLopt has returned
};
double LocalObjective(unsigned n, const double* x, double*, void* data) {
    AloneSlot& slot = *static_cast<AloneSlot*>(data);
    double payoff = 0;
    try {
        if (!slot.search->Evaluate(std::span<const double>(x, n), std::span<double>(&payoff, 1))) {
            nlopt_force_stop(slot.opt);
        }
    } catch (...) {
        slot.failure = std::current_exception();
        nlopt_force_stop(slot.opt);
        return HUGE_VAL;
    }
    return std::isfinite(payoff) ? payoff : HUGE_VAL;
}

// BOBYQA from the best point so far, within the unit box, for at most the evaluations
// left; false once the watch said stop. A search that NLopt ends on its own (it finds
// that rounding stops the payoff's fall) keeps the best point evaluated.
bool SearchAround(Search& search, double firstStep) {
    const unsigned k = static_cast<unsigned>(search.from.size());
    if (search.budget == 0) return true;
    AloneSlot slot{&search, nullptr, nullptr};
    const LocalSearch local = MakeLocalSearch(k, search.budget, firstStep, LocalObjective, &slot);
    if (!local) return true;
    slot.opt = local.get();
    std::vector<double> x = search.bestUnit;
    double payoff = 0;
    nlopt_optimize(slot.opt, x.data(), &payoff);
    if (slot.failure) std::rethrow_exception(slot.failure);
    return !search.result.stopped;
}

// [SECTION] the searches side by side

// The searches' points of a round, handed to the calling thread, which evaluates them
// together once every search still going has given its point, and their payoffs back.
struct Rounds {
    std::mutex mutex;
    std::condition_variable pointGiven;       // a search gave its point, or ended
    std::condition_variable answered;         // the round's payoffs are there
    size_t going = 0;                         // searches not ended
    size_t waiting = 0;                       // of them, those whose point waits
    uint64_t round = 0;                       // rounds answered
    bool stopped = false;                     // the watch said stop: every search ends
    bool cutShort = false;                    // a search ended at its evaluations, not settled
    std::vector<std::vector<double>> points;  // each search's point of the round (empty: none)
    std::vector<double> payoffs;              // each search's payoff of the last round
};

struct SearchSlot {
    Rounds* rounds = nullptr;
    size_t index = 0;
    nlopt_opt opt = nullptr;
};

// A search's objective: its point given to the round, its payoff awaited.
double SideBySideObjective(unsigned n, const double* x, double*, void* data) {
    const SearchSlot& slot = *static_cast<SearchSlot*>(data);
    Rounds& rounds = *slot.rounds;
    std::unique_lock<std::mutex> lock(rounds.mutex);
    if (rounds.stopped) {
        nlopt_force_stop(slot.opt);
        return HUGE_VAL;
    }
    rounds.points[slot.index].assign(x, x + n);
    ++rounds.waiting;
    const uint64_t round = rounds.round;
    rounds.pointGiven.notify_one();
    rounds.answered.wait(lock, [&] { return rounds.round != round; });
    const double payoff = rounds.payoffs[slot.index];
    return std::isfinite(payoff) ? payoff : HUGE_VAL;
}

// The starts of the searches: the box's best points, fewest payoff first (the earlier of
// two equal), inf ones left out.
std::vector<size_t> BestPoints(const std::vector<double>& payoffs, size_t count) {
    std::vector<size_t> order(payoffs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return payoffs[a] < payoffs[b]; });
    while (!order.empty() && !std::isfinite(payoffs[order.back()])) order.pop_back();
    if (order.size() > count) order.resize(count);
    return order;
}

// BOBYQA from each start at once, each for at most `each` evaluations; false once the
// watch said stop; `cutShort` tells whether a search ended at its evaluations.
bool SearchSideBySide(Search& search, const std::vector<double>& units, const std::vector<size_t>& starts,
                      uint64_t each, bool& cutShort) {
    const size_t k = search.from.size();
    Rounds rounds;
    rounds.points.resize(starts.size());
    rounds.payoffs.resize(starts.size());
    std::vector<SearchSlot> slots(starts.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < starts.size(); ++i) {
        slots[i] = {&rounds, i, nullptr};
        std::vector<double> x(units.begin() + static_cast<std::ptrdiff_t>(starts[i] * k),
                              units.begin() + static_cast<std::ptrdiff_t>((starts[i] + 1) * k));
        {
            std::lock_guard<std::mutex> lock(rounds.mutex);
            ++rounds.going;
        }
        const auto run = [&, i, x]() mutable {
            // Stopped, or ended by NLopt's own failure: the best point evaluated is kept.
            const LocalSearch local = MakeLocalSearch(static_cast<unsigned>(k), each, FirstStep, SideBySideObjective,
                                                      &slots[i]);
            if (local) {
                slots[i].opt = local.get();
                double payoff = 0;
                if (nlopt_optimize(local.get(), x.data(), &payoff) == NLOPT_MAXEVAL_REACHED) {
                    std::lock_guard<std::mutex> lock(rounds.mutex);
                    rounds.cutShort = true;
                }
            }
            std::lock_guard<std::mutex> lock(rounds.mutex);
            --rounds.going;
            rounds.pointGiven.notify_one();
        };
        try {
            threads.emplace_back(run);
        } catch (const std::system_error&) {
            // A search fewer: the others go on.
            std::lock_guard<std::mutex> lock(rounds.mutex);
            --rounds.going;
        }
    }
    std::exception_ptr failure;
    std::vector<double> batch, payoffs;
    std::vector<size_t> asking;
    std::unique_lock<std::mutex> lock(rounds.mutex);
    for (;;) {
        rounds.pointGiven.wait(lock, [&] { return rounds.waiting == rounds.going; });
        if (rounds.going == 0) break;
        batch.clear();
        asking.clear();
        for (size_t i = 0; i < starts.size(); ++i) {
            if (rounds.points[i].empty()) continue;
            asking.push_back(i);
            batch.insert(batch.end(), rounds.points[i].begin(), rounds.points[i].end());
            rounds.points[i].clear();
        }
        payoffs.assign(asking.size(), 0);
        // The searches all wait for their payoffs meanwhile.
        // A batch that cannot be made (no memory) stops every search; its failure is
        // thrown once they have ended.
        try {
            if (!search.Evaluate(batch, payoffs)) rounds.stopped = true;
        } catch (...) {
            if (!failure) failure = std::current_exception();
            rounds.stopped = true;
            payoffs.assign(asking.size(), std::numeric_limits<double>::infinity());
        }
        for (size_t a = 0; a < asking.size(); ++a) rounds.payoffs[asking[a]] = payoffs[a];
        rounds.waiting = 0;
        ++rounds.round;
        rounds.answered.notify_all();
    }
    lock.unlock();
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
    cutShort = rounds.cutShort;
    return !rounds.stopped;
}

}  // namespace

FitResult FitEntries(PayoffPoints& payoffs, std::span<const double> start, const FitSettings& settings,
                     const FitWatch& watch) {
    const auto began = std::chrono::steady_clock::now();
    const size_t k = payoffs.EntryCount();
    Search search{payoffs, watch, {}, {}, 0, {}, {}, {}};
    for (const SweepAxis& entry : payoffs.Entries()) {
        search.from.push_back(entry.from);
        search.width.push_back(entry.to - entry.from);
    }
    search.budget = settings.maxEvaluations != 0 ? settings.maxEvaluations : DefaultFitEvaluations(k);
    search.result.start.assign(start.begin(), start.end());
    search.result.payoff = std::numeric_limits<double>::infinity();
    std::vector<double> units, boxPayoffs;
    if (k > 0 && SearchTheBox(search, start, settings, units, boxPayoffs)) {
        const std::vector<size_t> starts = BestPoints(boxPayoffs, SideBySideSearches);
        const uint64_t each = starts.empty()
                                  ? 0
                                  : static_cast<uint64_t>(static_cast<double>(search.budget) * SideBySideShare) /
                                        starts.size();
        // The last search goes on from the best point where the searches could not settle.
        bool cutShort = true;
        if (each == 0 || (SearchSideBySide(search, units, starts, each, cutShort) && cutShort)) {
            SearchAround(search, RestartStep);
        }
    }
    search.result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return search.result;
}

uint64_t DefaultFitEvaluations(size_t entries) { return 1000 + 200 * static_cast<uint64_t>(entries); }

std::string_view MissingFitNote() { return {}; }

std::string_view MissingFitRefusal() { return {}; }
