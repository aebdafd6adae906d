// BM_ChainCoverage: how often the chain's 95 % intervals hold the true values, over 100
// seeded noisy replicates of a 2-entry fit: observations of the bundled model over a
// span of 400 with KPm[1] and KPo[1] moved up by 20 %, P1 S1 P2 S2 at t = 40, 80, ...,
// 360, each plus a normal noise of sd 3 % of its column's mean, the columns weighed
// 1 / sd^2 (so the Gaussian likelihood is the noise's own); then --fit from the model's
// values, and a chain of 16 walkers, 400 steps, the first 200 left out, sigma the
// likelihood's best at the fit. Counters: covered_KPm, covered_KPo (replicates whose
// interval holds the entry's true value, of 100), covered_both. The replicates go on 5
// threads, one replicate a thread at a time.
// BM_ChainEvaluations: a chain's runs a second on the bundled observations (span 1200),
// arg the walkers (16: the default for 2 entries, one group of lanes a half, made by the
// calling thread; 80: five groups a half, on 5 threads).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "batch/chain_runs.h"
#include "batch/constant_fit.h"
#include "batch/csv_rows.h"
#include "batch/split_mix.h"
#include "constants/model_reader.h"
#include "platform/files/files.h"

namespace {

constexpr int Replicates = 100;
constexpr uint32_t ReplicateThreads = 5;
constexpr uint16_t CoverageSpan = 400;
constexpr double TrueValues[] = {0.006, 0.0042};
constexpr const char* ObservedColumns[] = {"P1", "S1", "P2", "S2"};
constexpr int ObservedPlaces[] = {0, 1, 8, 9};  // in CurveColumnNames(2)

Model BundledModel() {
    TextFile file;
    FileFailure failure;
    if (!ReadWholeTextFile(ConstantsFileName, std::string(ETHNOSIM_SOURCE_DIR) + "/data", file, failure)) {
        throw std::runtime_error("the bundled model cannot be read: " + failure.reason);
    }
    Model model;
    model.Constants = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {}).constants;
    return model;
}

std::vector<SweepAxis> FreeEntries() {
    std::vector<SweepAxis> axes(2);
    std::string error;
    if (!ParseSampleAxis("KPm[1]=0.003:0.009", axes[0], error) ||
        !ParseSampleAxis("KPo[1]=0.002:0.006", axes[1], error)) {
        throw std::logic_error(error);
    }
    return axes;
}

// The true run's rows at t = 40, 80, ..., 360 (every 400th step of 0.1), the 4 columns.
struct TrueRows {
    std::vector<std::string> times;  // as the CSV writes them, read back exactly
    std::vector<double> values;      // row r, column c at [4 r + c]
    double sd[4] = {};               // 3 % of each column's mean
};

TrueRows MakeTrueRows(const Model& base, const std::vector<SweepAxis>& free) {
    Model model = base;
    for (size_t e = 0; e < free.size(); ++e) SetSweptEntry(free[e], TrueValues[e], model.Constants);
    CsvText text;
    AppendRunRows(text, model, CoverageSpan, 400, "");
    TrueRows rows;
    const std::string csv(text.room.data(), text.size);
    size_t at = 0;
    double sums[4] = {};
    for (int line = 0; at < csv.size(); ++line) {
        const size_t end = csv.find('\n', at);
        std::vector<std::string> fields;
        for (size_t from = at;;) {
            const size_t comma = csv.find(',', from);
            fields.push_back(csv.substr(from, std::min(comma, end) - from));
            if (comma > end) break;
            from = comma + 1;
        }
        at = end + 1;
        // Not t = 0 nor the last row, at the span's end.
        if (line == 0 || std::strtod(fields[0].c_str(), nullptr) > CoverageSpan - 1) continue;
        rows.times.push_back(fields[0]);
        for (int c = 0; c < 4; ++c) {
            const double value = std::strtod(fields[1 + static_cast<size_t>(ObservedPlaces[c])].c_str(), nullptr);
            rows.values.push_back(value);
            sums[c] += value;
        }
    }
    for (int c = 0; c < 4; ++c) rows.sd[c] = 0.03 * sums[c] / static_cast<double>(rows.times.size());
    return rows;
}

double NormalDraw(uint64_t seed, uint64_t place) {
    const double u = 1 - UnitFraction(SplitMixOutput(seed, 2 * place + 1));
    const double v = UnitFraction(SplitMixOutput(seed, 2 * place + 2));
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v);
}

// Replicate r's observations: the true rows plus its seeded noise, weighed 1 / sd^2.
PayoffData ReplicateData(const TrueRows& rows, uint64_t replicate) {
    std::string text = "t,P1,S1,P2,S2\n";
    for (size_t r = 0; r < rows.times.size(); ++r) {
        text += rows.times[r];
        for (size_t c = 0; c < 4; ++c) {
            text += "," + ShortestText(rows.values[4 * r + c] + rows.sd[c] * NormalDraw(replicate + 1000, 4 * r + c));
        }
        text += "\n";
    }
    Observations observations;
    std::string error;
    if (!ReadObservationsText(text, 2, CoverageSpan, observations, error)) throw std::logic_error(error);
    std::vector<PayoffWeight> weights;
    for (int c = 0; c < 4; ++c) weights.push_back({ObservedColumns[c], 1 / (rows.sd[c] * rows.sd[c])});
    PayoffData data;
    if (!MakePayoffData(observations, weights, data, error)) throw std::logic_error(error);
    return data;
}

void BM_ChainCoverage(benchmark::State& state) {
    const Model base = BundledModel();
    const std::vector<SweepAxis> free = FreeEntries();
    const TrueRows rows = MakeTrueRows(base, free);
    int covered[2] = {}, both = 0;
    for (auto _ : state) {
        std::atomic<int> next{0}, coveredKPm{0}, coveredKPo{0}, coveredBoth{0};
        const auto work = [&] {
            for (int r = next++; r < Replicates; r = next++) {
                PayoffPoints payoffs(base, ReplicateData(rows, static_cast<uint64_t>(r)), free,
                                     {CoverageSpan, 1, WidestLaneKind()});
                const double start[] = {0.005, 0.0035};
                const FitResult fit = FitEntries(payoffs, start, {1, 0});
                ChainRun run;
                std::string error;
                if (!MakeChainRun({400, 16, 0, static_cast<uint64_t>(r) + 1, 200}, payoffs, fit.values, fit.payoff, run,
                                  error)) {
                    throw std::runtime_error(error);
                }
                bool inside[2];
                for (int e = 0; e < 2; ++e) {
                    const EntrySummary& entry = run.summary.entries[static_cast<size_t>(e)];
                    inside[e] = entry.low <= TrueValues[e] && TrueValues[e] <= entry.high;
                }
                coveredKPm += inside[0];
                coveredKPo += inside[1];
                coveredBoth += inside[0] && inside[1];
            }
        };
        std::vector<std::thread> threads;
        for (uint32_t t = 0; t < ReplicateThreads; ++t) threads.emplace_back(work);
        for (std::thread& thread : threads) thread.join();
        covered[0] = coveredKPm;
        covered[1] = coveredKPo;
        both = coveredBoth;
    }
    state.counters["covered_KPm"] = covered[0];
    state.counters["covered_KPo"] = covered[1];
    state.counters["covered_both"] = both;
}
BENCHMARK(BM_ChainCoverage)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_ChainEvaluations(benchmark::State& state) {
    const Model base = BundledModel();
    const std::vector<SweepAxis> free = FreeEntries();
    Observations observations;
    std::string error;
    if (!ReadObservationsFile(std::string(ETHNOSIM_SOURCE_DIR) + "/data/examples/observations.csv", 2, StartTimeScale,
                              observations, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    PayoffData data;
    MakePayoffData(observations, {}, data, error);
    PayoffPoints payoffs(base, data, free, {StartTimeScale, ReplicateThreads, WidestLaneKind()});
    const uint32_t walkers = static_cast<uint32_t>(state.range(0));
    const double start[] = {TrueValues[0], TrueValues[1]};
    uint64_t evaluations = 0;
    for (auto _ : state) {
        ChainRun run;
        MakeChainRun({20, walkers, 0.05, 1, 10}, payoffs, start, 0, run, error);
        evaluations += run.chain.evaluations;
    }
    state.counters["runs_per_s"] = benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChainEvaluations)->Arg(16)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
