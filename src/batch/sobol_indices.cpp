/*
 * Lays out the runs of a sensitivity design and, once their outputs are known, turns these into
 * indices with bootstrap intervals. CheckSobolDesign guards the sizes that SobolDesign then
 * allocates. The estimator relies on the run order that SobolDesign fixes, since it finds A, B and
 * each AB_i by offset alone. One routine, EstimateFromRows, serves both the plain estimate and the
 * resamples, which differ only in the row weights. Worker threads share a counter of resamples and
 * write to separate cells, and the intervals are taken after they are joined.
 */
#include "batch/sobol_indices.h"

// [SECTION] the design   [SECTION] one estimate   [SECTION] the bootstrap

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "batch/percentiles.h"
#include "batch/sobol_sequence.h"
#include "batch/split_mix.h"
#include "text/shown_text.h"

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
constexpr auto CheckPeriod = std::chrono::milliseconds(50);

// [SECTION] one estimate

// Whether the values of f_A and f_B at the rows drawn are not all the same.
bool Varies(const double* a, const double* b, uint64_t baseRuns, const double* weights) {
    // The reference is the first row with a nonzero weight, so a resample is judged by its drawn
    // rows alone. The comparison is exact, and a NaN counts as varying because it differs even
    // from itself.
    const double* first = nullptr;
    for (uint64_t j = 0; j < baseRuns; ++j) {
        if (weights[j] == 0) continue;
        if (first == nullptr) first = a + j;
        if (a[j] != *first || b[j] != *first) return true;
    }
    return false;
}

// The estimates of every entry from the rows j of the matrices, row j weighing
// weights[j] (1 for the estimate itself, the times it was drawn for a resample).
void EstimateFromRows(const double* f, uint64_t baseRuns, size_t entries, const double* weights, double* first,
                      double* total) {
    const uint64_t n = baseRuns;
    const double* a = f;
    const double* b = f + n;
    double sum = 0;
    for (uint64_t j = 0; j < n; ++j) sum += weights[j] * (a[j] + b[j]);
    // The weights sum to n in both uses, as n ones or as n draws, so 2n is the right divisor for
    // the values of A and B together, and n for the sums over rows below.
    const double mean = sum / static_cast<double>(2 * n);
    double squares = 0;
    for (uint64_t j = 0; j < n; ++j) {
        const double fromA = a[j] - mean, fromB = b[j] - mean;
        squares += weights[j] * (fromA * fromA + fromB * fromB);
    }
    // Values that are all the same have no variance, though their mean may be rounded off them.
    const double variance = Varies(a, b, n, weights) ? squares / static_cast<double>(2 * n) : 0;
    for (size_t i = 0; i < entries; ++i) {
        // Blocks 0 and 1 of the output's values are A and B, so entry i has its mixed matrix in
        // block 2 + i, in the same row order. Row j of all three therefore belongs to the same
        // point.
        const double* ab = f + (2 + i) * n;
        double firstSum = 0, totalSum = 0;
        for (uint64_t j = 0; j < n; ++j) {
            const double change = ab[j] - a[j];
            firstSum += weights[j] * ((b[j] - mean) * change);
            totalSum += weights[j] * (change * change);
        }
        // V_i = mean(f_B (f_ABi - f_A)), f_B measured from the mean; the total part
        // mean((f_A - f_ABi)^2) / 2
        first[i] = variance > 0 ? firstSum / static_cast<double>(n) / variance : NoValue;
        total[i] = variance > 0 ? totalSum / static_cast<double>(n) / 2 / variance : NoValue;
    }
}

// [SECTION] the bootstrap

// The times each row is drawn in resample `resample`.
void DrawResample(uint64_t seed, uint64_t baseRuns, uint32_t resample, std::vector<double>& weights) {
    std::fill(weights.begin(), weights.end(), 0.0);
    // Each resample reads its own stretch of the generator's outputs: with 32 rows, resample 2
    // uses numbers 65 to 96 and resample 3 starts at 97. No generator state passes between
    // resamples, so threads may take them in any order.
    const uint64_t first = static_cast<uint64_t>(resample) * baseRuns;
    for (uint64_t d = 0; d < baseRuns; ++d) weights[BelowBound(SplitMixOutput(seed, first + d + 1), baseRuns)] += 1;
}

// The interval of the estimates of the resamples (NaN when one of them is none).
void IntervalOf(std::vector<double>& estimates, double& low, double& high) {
    // One non-finite estimate voids the whole interval. It must be caught before the sort, because
    // NaN breaks the ordering that std::sort requires.
    if (!std::all_of(estimates.begin(), estimates.end(), [](double value) { return std::isfinite(value); })) {
        low = high = NoValue;
        return;
    }
    std::sort(estimates.begin(), estimates.end());
    low = PercentileOfSorted(estimates.data(), estimates.size(), SobolIntervalLow);
    high = PercentileOfSorted(estimates.data(), estimates.size(), SobolIntervalHigh);
}

// The estimates of every resample: output o, entry i, resample b at [(o k + i) R + b],
// first-order and total apart.
struct Resampled {
    std::vector<double> first, total;
};

// Takes resamples from `next` until none are left or `stop` is set.
void TakeResamples(const std::vector<double>& outputs, size_t outputCount, const RunDesign& design,
                   std::atomic<uint32_t>& next, const std::atomic<bool>& stop, Resampled& resampled) {
    const size_t k = design.axes.size();
    // The design keeps only the total of runs, so N is recovered from it; the division is exact
    // for a design built by SobolDesign.
    const uint64_t n = design.runs / (k + 2);
    std::vector<double> weights(n), first(k), total(k);
    // The atomic increment hands each resample number to one thread only, and the number selects
    // the cells written, so the results need no lock. Setting stop leaves later cells unfilled,
    // which is acceptable only because the results are then abandoned.
    for (uint32_t b = next.fetch_add(1); b < SobolResamples && !stop.load(); b = next.fetch_add(1)) {
        DrawResample(design.seed, n, b, weights);
        for (size_t o = 0; o < outputCount; ++o) {
            EstimateFromRows(outputs.data() + o * design.runs, n, k, weights.data(), first.data(), total.data());
            for (size_t i = 0; i < k; ++i) {
                resampled.first[(o * k + i) * SobolResamples + b] = first[i];
                resampled.total[(o * k + i) * SobolResamples + b] = total[i];
            }
        }
    }
}

}  // namespace

// [SECTION] the design

uint64_t SobolRunCount(size_t entries, uint64_t baseRuns) { return baseRuns * (entries + 2); }

bool CheckSobolDesign(const std::vector<SweepAxis>& ranges, uint64_t baseRuns, size_t outputs, std::string& error) {
    const size_t mostRanges = MaxSobolDimensions() / 2;
    if (ranges.size() > mostRanges) {
        error = "--sobol takes at most " + std::to_string(mostRanges) + " --sample ranges, not " +
                std::to_string(ranges.size()) + ": GSL's Sobol' sequence has at most " +
                std::to_string(MaxSobolDimensions()) + " dimensions, two for each range";
        return false;
    }
    for (const SweepAxis& range : ranges) {
        if (range.from != range.to) continue;
        error = "--sobol: --sample " + QuotedProgramField(range.text) +
                " is a range of zero width: the entry would not vary";
        return false;
    }
    if (baseRuns < MinSobolBaseRuns) {
        error = "--sobol needs --runs " + std::to_string(MinSobolBaseRuns) + " or more, not " +
                std::to_string(baseRuns) + ": the bootstrap draws its resamples from the N points";
        return false;
    }
    const uint64_t runs = SobolRunCount(ranges.size(), baseRuns);
    // Both limits apply, as each run stores a value for every entry: 3 ranges with N = 1024 make
    // 5120 runs and 15360 values.
    if (runs > MaxSweepRuns || runs * ranges.size() > MaxDesignValues) {
        error = "--sobol: --runs " + std::to_string(baseRuns) + " of " + std::to_string(ranges.size()) +
                " ranges makes " + std::to_string(runs) + " runs (N (k + 2)), more than a batch takes (" +
                std::to_string(MaxSweepRuns) + " runs, " + std::to_string(MaxDesignValues) + " values)";
        return false;
    }
    if (runs * outputs > MaxDesignValues) {
        error = "--sobol: " + std::to_string(outputs) + " outputs of " + std::to_string(runs) + " runs are more than " +
                std::to_string(MaxDesignValues) + " values: ask for fewer outputs at a time";
        return false;
    }
    return true;
}

RunDesign SobolDesign(const std::vector<SweepAxis>& ranges, uint64_t baseRuns, uint64_t seed) {
    const size_t k = ranges.size();
    RunDesign design;
    design.kind = DesignKind::Sobol;
    design.axes = ranges;
    design.runs = SobolRunCount(k, baseRuns);
    design.seed = seed;
    const std::vector<double> sequence = SobolPoints(static_cast<uint32_t>(2 * k), baseRuns);
    design.points.resize(design.runs * k);
    for (uint64_t run = 0; run < design.runs; ++run) {
        const uint64_t matrix = run / baseRuns, j = run % baseRuns;
        for (size_t a = 0; a < k; ++a) {
            // A: coordinates 0..k-1; B: k..2k-1; AB_i: A's, with entry i from B.
            const bool fromB = matrix == 1 || (matrix >= 2 && a == matrix - 2);
            // A point holds 2k coordinates, so B's value for entry a lies k places after A's. With
            // k = 2 and N = 32, run 70 is row 6 of matrix 2: entry 0 comes from B (coordinate 2)
            // and entry 1 from A (coordinate 1).
            const double u = sequence[j * 2 * k + (fromB ? k + a : a)];
            design.points[run * k + a] = ranges[a].from + (ranges[a].to - ranges[a].from) * u;
        }
    }
    return design;
}

std::vector<SobolIndex> EstimateSobolIndices(const std::vector<double>& outputs, size_t outputCount,
                                             const RunDesign& design, uint32_t workers,
                                             const std::function<void()>& check) {
    const size_t k = design.axes.size();
    const uint64_t n = design.runs / (k + 2);
    std::vector<SobolIndex> indices(outputCount * k);
    {
        const std::vector<double> ones(n, 1.0);
        std::vector<double> first(k), total(k);
        for (size_t o = 0; o < outputCount; ++o) {
            EstimateFromRows(outputs.data() + o * design.runs, n, k, ones.data(), first.data(), total.data());
            for (size_t i = 0; i < k; ++i) indices[o * k + i].first = first[i], indices[o * k + i].total = total[i];
        }
    }

    // Sized in full before any thread starts, since the workers write by index and the vectors
    // must not move meanwhile.
    Resampled resampled{std::vector<double>(outputCount * k * SobolResamples),
                        std::vector<double>(outputCount * k * SobolResamples)};
    std::atomic<uint32_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable finished;
    uint32_t running = 0;
    const auto work = [&] {
        TakeResamples(outputs, outputCount, design, next, stop, resampled);
        const std::lock_guard<std::mutex> held(lock);
        --running;
        finished.notify_all();
    };
    std::vector<std::thread> threads;
    for (uint32_t worker = 0; worker < std::min(workers, SobolResamples); ++worker) {
        try {
            // Holding the lock across the start and the increment keeps a quick worker from
            // decrementing running before it has been counted. If the thread cannot be started,
            // running is unchanged and the threads already made carry on.
            const std::lock_guard<std::mutex> held(lock);
            threads.emplace_back(work);
            ++running;
        } catch (const std::system_error&) {
            break;
        }
    }
    // Without a check, or without a thread, this thread takes resamples too.
    if (!check || threads.empty()) TakeResamples(outputs, outputCount, design, next, stop, resampled);
    try {
        std::unique_lock<std::mutex> held(lock);
        while (running > 0) {
            if (finished.wait_for(held, CheckPeriod, [&] { return running == 0; })) break;
            // The lock is released during check, so a slow one does not hold up workers that are
            // reporting their end.
            held.unlock();
            if (check) check();
            held.lock();
        }
    } catch (...) {
        // Workers finish the resample in hand and then leave. They must be joined before the
        // exception goes on, because they refer to this function's locals and destroying a
        // joinable thread ends the program.
        stop.store(true);
        for (std::thread& thread : threads) thread.join();
        throw;
    }
    for (std::thread& thread : threads) thread.join();

    std::vector<double> estimates(SobolResamples);
    for (size_t cell = 0; cell < outputCount * k; ++cell) {
        SobolIndex& index = indices[cell];
        const auto from = static_cast<std::ptrdiff_t>(cell * SobolResamples);
        // IntervalOf sorts its argument in place, so each cell is copied into a scratch vector
        // that is used again. Cell 5 occupies positions 5000 to 5999 of either vector.
        std::copy_n(resampled.first.begin() + from, SobolResamples, estimates.begin());
        IntervalOf(estimates, index.firstLow, index.firstHigh);
        std::copy_n(resampled.total.begin() + from, SobolResamples, estimates.begin());
        IntervalOf(estimates, index.totalLow, index.totalHigh);
    }
    return indices;
}
