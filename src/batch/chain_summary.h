#pragma once
// What a chain (ensemble_chain.h) says of each entry, over the steps after its burn-in:
//  - the acceptance: the share of the walkers' moves that were taken;
//  - R-hat, split: each walker's draws cut into a first and a second half, M sequences of
//    n draws; W the mean of their variances (divided by n - 1), B = n / (M - 1) times the
//    sum of the squared deviations of their means from the mean of all, and
//    R-hat = sqrt(((n - 1) / n W + B / n) / W): near 1 once the walkers agree;
//  - the integrated autocorrelation time tau = 1 + 2 sum_{t=1..M} rho(t), rho the
//    autocorrelation of the walkers' draws (each walker's autocovariance about its own
//    mean, summed over the walkers, over their sum at lag 0), cut at the first M with
//    M >= 5 tau(M) (a window that holds the lags that matter and little of the noise of
//    the others), and the effective sample size, the draws over tau;
//  - the 2.5, 50 and 97.5 % quantiles of all the walkers' draws (percentiles.h).
// Draws here are laid out walker by walker: walker w's draw i of n at [w * n + i].

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "batch/ensemble_chain.h"

constexpr double AutocorrelationWindowFactor = 5;  // c of M >= c tau(M)

struct EntrySummary {
    double rHat = 0;
    double autocorrelationTime = 0;
    double effectiveSamples = 0;
    double low = 0;     // 2.5 %
    double median = 0;  // 50 %
    double high = 0;    // 97.5 %
};

struct ChainSummary {
    uint64_t burnIn = 0;                // the steps left out
    uint64_t steps = 0;                 // the steps summarised, of each walker
    double acceptance = 0;              // over those steps
    std::vector<EntrySummary> entries;  // in the chain's order
};

// The chain after its first `burnIn` steps (at most all of them: then no draws, NaN).
ChainSummary SummariseChain(const Chain& chain, uint64_t burnIn);
// The draws of one entry after the burn-in, walker by walker.
std::vector<double> EntryDraws(const Chain& chain, size_t entry, uint64_t burnIn);
double SplitRHat(std::span<const double> draws, size_t walkers);            // NaN under 2 draws a half
double AutocorrelationTime(std::span<const double> draws, size_t walkers);  // NaN where no draw varies
