/*
 * Reduces a chain to an acceptance rate and, for each entry, convergence measures and quantiles.
 * SummariseChain clamps the burn-in, counts the moves taken after it, then has EntryDraws regroup
 * each entry's values walker by walker, the layout SplitRHat and AutocorrelationTime index by.
 * Sorting for the quantiles destroys that layout, so it comes last. What cannot be computed
 * becomes NaN and the summary goes on.
 */
#include "batch/chain_summary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "batch/percentiles.h"

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

double MeanOf(const double* values, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += values[i];
    return sum / static_cast<double>(n);
}

// The sample variance, divided by n - 1.
double VarianceOf(const double* values, size_t n, double mean) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += (values[i] - mean) * (values[i] - mean);
    return sum / static_cast<double>(n - 1);
}

}  // namespace

double SplitRHat(std::span<const double> draws, size_t walkers) {
    const size_t length = walkers == 0 ? 0 : draws.size() / walkers;
    const size_t n = length / 2;  // of each half; the middle draw of an odd length is left out
    // Also catches zero walkers; below here n - 1 and sequences - 1 are at least 1, so neither
    // variance divides by zero.
    if (n < 2) return NotANumber;
    const size_t sequences = 2 * walkers;
    std::vector<double> means(sequences);
    double within = 0;
    for (size_t s = 0; s < sequences; ++s) {
        // Even s is a walker's first half, odd s its second, which ends at the last draw: with
        // length 5 and n 2 the halves start at 0 and 3, skipping draw 2.
        const double* first = &draws[(s / 2) * length + (s % 2) * (length - n)];
        means[s] = MeanOf(first, n);
        within += VarianceOf(first, n, means[s]);
    }
    within /= static_cast<double>(sequences);
    const double all = MeanOf(means.data(), sequences);
    double between = 0;
    for (const double mean : means) between += (mean - all) * (mean - all);
    between *= static_cast<double>(n) / static_cast<double>(sequences - 1);
    // Walkers that never move: alike (1) or apart (inf).
    if (within == 0) return between == 0 ? 1 : std::numeric_limits<double>::infinity();
    const double nd = static_cast<double>(n);
    // Equal means leave only the first term, so the result can fall just under 1: n = 50 gives
    // sqrt(49/50), about 0.99.
    return std::sqrt(((nd - 1) / nd * within + between / nd) / within);
}

double AutocorrelationTime(std::span<const double> draws, size_t walkers) {
    const size_t n = walkers == 0 ? 0 : draws.size() / walkers;
    if (n < 2) return NotANumber;
    std::vector<double> centred(draws.begin(), draws.end());
    for (size_t w = 0; w < walkers; ++w) {
        double* walker = &centred[w * n];
        const double mean = MeanOf(walker, n);
        for (size_t i = 0; i < n; ++i) walker[i] -= mean;
    }
    const auto autocovariance = [&](size_t lag) {
        double sum = 0;
        for (size_t w = 0; w < walkers; ++w) {
            const double* walker = &centred[w * n];
            // Both factors come from one walker. The sum has n - lag terms and is not rescaled,
            // which damps the long lags.
            for (size_t i = 0; i + lag < n; ++i) sum += walker[i] * walker[i + lag];
        }
        return sum;
    };
    const double zero = autocovariance(0);
    // Written as a negation so that a NaN sum is caught along with a zero one, before the division
    // by it.
    if (!(zero > 0)) return NotANumber;
    double tau = 1;
    for (size_t lag = 1; lag < n; ++lag) {
        tau += 2 * autocovariance(lag) / zero;
        // Tested after the lag's own term is added: if tau settles at 3, the sum ends at lag 15.
        // Short chains may run through every lag.
        if (static_cast<double>(lag) >= AutocorrelationWindowFactor * tau) break;
    }
    return tau;
}

std::vector<double> EntryDraws(const Chain& chain, size_t entry, uint64_t burnIn) {
    const size_t d = chain.entries.size();
    // The clamp keeps the unsigned subtraction from wrapping.
    const uint64_t first = std::min(burnIn, chain.steps), n = chain.steps - first;
    std::vector<double> draws(chain.walkers * n);
    for (uint32_t w = 0; w < chain.walkers; ++w) {
        // The chain is stored by step, then walker, then entry: with 4 walkers and 2 entries, step
        // 10, walker 1, entry 1 is at (10 * 4 + 1) * 2 + 1 = 83.
        for (uint64_t i = 0; i < n; ++i) draws[w * n + i] = chain.values[((first + i) * chain.walkers + w) * d + entry];
    }
    return draws;
}

ChainSummary SummariseChain(const Chain& chain, uint64_t burnIn) {
    ChainSummary summary;
    summary.burnIn = std::min(burnIn, chain.steps);
    summary.steps = chain.steps - summary.burnIn;
    const size_t firstMove = summary.burnIn * chain.walkers;
    uint64_t taken = 0;
    for (size_t i = firstMove; i < chain.accepted.size(); ++i) taken += chain.accepted[i];
    const size_t moves = chain.accepted.size() - firstMove;
    summary.acceptance = moves == 0 ? NotANumber : static_cast<double>(taken) / static_cast<double>(moves);
    for (size_t e = 0; e < chain.entries.size(); ++e) {
        std::vector<double> draws = EntryDraws(chain, e, summary.burnIn);
        EntrySummary entry;
        entry.rHat = SplitRHat(draws, chain.walkers);
        entry.autocorrelationTime = AutocorrelationTime(draws, chain.walkers);
        // The draws of all walkers count: 4 walkers of 500 steps with tau 20 give 100. A NaN tau
        // carries over.
        entry.effectiveSamples = static_cast<double>(draws.size()) / entry.autocorrelationTime;
        if (draws.empty()) {
            entry.low = entry.median = entry.high = NotANumber;
        } else {
            std::sort(draws.begin(), draws.end());
            entry.low = PercentileOfSorted(draws.data(), draws.size(), 2.5);
            entry.median = PercentileOfSorted(draws.data(), draws.size(), 50);
            entry.high = PercentileOfSorted(draws.data(), draws.size(), 97.5);
        }
        summary.entries.push_back(entry);
    }
    return summary;
}
