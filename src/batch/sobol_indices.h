#pragma once
// Variance-based sensitivity indices of a run's scalar outputs (sobol_outputs.h) to the
// entries of --sample, from Saltelli's design on a Sobol' sequence (sobol_sequence.h).
//
// The design: N points of the sequence of 2k dimensions for k entries, the first k
// coordinates of point j making row j of matrix A and the last k row j of matrix B, each
// coordinate u of entry a scaled into its range as FROM + (TO - FROM) u; and for each
// entry i the matrix AB_i, A with column i taken from B. Run r (from 0) of the N (k + 2)
// runs is row r mod N of matrix r div N, the matrices in the order A, B, AB_1 .. AB_k.
//
// The estimates, from one output's values f of the runs, V being the variance of the 2N
// values of f_A and f_B together (the mean of their squared distances from their mean):
//   first-order index  S1_i = mean_j(f_B (f_ABi - f_A)) / V       (Saltelli et al., 2010)
//   total index        ST_i = mean_j((f_A - f_ABi)^2) / 2 / V     (Jansen)
// with f_B in S1 measured from the mean of f_A and f_B: the same index in expectation
// (the mean of f_ABi - f_A tends to 0), but an output far from 0 that varies little
// (a time of 600 +- 5) no longer has its mean times that tending-to-0 difference in the
// estimate, which made such an index scatter over +-100. An output that does not vary
// (every f_A and f_B the same) has no indices (NaN), and no interval where a resample
// draws only such rows.
//
// Each index has a 95 % bootstrap interval: SobolResamples times, the N rows j are drawn
// anew with replacement, row d of resample b being BelowBound(SplitMix64 output
// b N + d + 1 of --seed, N) (split_mix.h), and the estimates taken from the rows drawn;
// the interval runs from the 2.5th to the 97.5th percentile of those estimates
// (percentiles.h). Every resample is taken from its number alone, so the intervals are the
// same for any number of threads.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "batch/run_design.h"
#include "constants/constant_sweep.h"

constexpr uint32_t SobolResamples = 1000;  // of the bootstrap
constexpr uint64_t MinSobolBaseRuns = 32;  // N: fewer points leave the bootstrap too few rows to draw from
constexpr double SobolIntervalLow = 2.5;   // the percentiles of the interval
constexpr double SobolIntervalHigh = 97.5;

struct SobolIndex {
    double first = 0, firstLow = 0, firstHigh = 0;  // S1 and its interval
    double total = 0, totalLow = 0, totalHigh = 0;  // ST and its interval
};

uint64_t SobolRunCount(size_t entries, uint64_t baseRuns);  // N (k + 2)
// False with a message naming --sobol for more ranges than the sequence has dimensions
// for, a range of zero width, fewer than MinSobolBaseRuns points, or a design past the
// limits of a batch (MaxSweepRuns runs; MaxDesignValues values of the entries, and of
// the `outputs` of its runs).
bool CheckSobolDesign(const std::vector<SweepAxis>& ranges, uint64_t baseRuns, size_t outputs, std::string& error);
// The runs of the design, each with its values of the entries (kind Sobol, seed that of
// the bootstrap).
RunDesign SobolDesign(const std::vector<SweepAxis>& ranges, uint64_t baseRuns, uint64_t seed);
// The indices of every entry for each output, [output * k + entry], from the outputs'
// values, output o of run r at [o * runs + r]; the resamples spread over `workers`
// threads, `check` called on this one at least every 50 ms while they go on (it may stop
// them by throwing: the threads are joined and the exception goes on).
std::vector<SobolIndex> EstimateSobolIndices(const std::vector<double>& outputs, size_t outputCount,
                                             const RunDesign& design, uint32_t workers,
                                             const std::function<void()>& check = {});
