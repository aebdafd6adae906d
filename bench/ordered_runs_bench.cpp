// The ordered-runs engine alone: 1,000 synthetic runs of the shape of a two-ethnos sweep
// (4001 rows of 17 numbers in the shortest form, some 1.2 MB a run, a few milliseconds
// of arithmetic each) on one worker thread and on one per core, delivered in run order
// and written to /dev/null, so neither the model nor the file system is measured: what
// is left is the engine's handing out, waiting and the calling thread's writes.
// runs_per_s, and for all cores the speed-up over one worker beside the cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "batch/csv_sweep.h"
#include "batch/ordered_runs.h"
#include "bench_support.h"

namespace {

constexpr uint64_t SyntheticRuns = 1000;
constexpr int SyntheticRows = 4001;
constexpr int SyntheticColumns = 17;
constexpr int StepsPerNumber = 6;  // logistic-map steps between two numbers: the run's arithmetic

double OneWorkerRunsPerSecond = 0;  // set by the one-worker measurement, for the speed-up

// The rows of one synthetic run: "RUN,t,..." with values of the chaotic logistic map
// x := 3.9 x (1 - x), which the compiler cannot fold and which spread over all digits.
void MakeSyntheticRun(uint64_t run, RunBlock& block) {
    const std::string prefix = std::to_string(run + 1) + ",";
    double x = 0.25 + 0.5 * static_cast<double>(run) / static_cast<double>(SyntheticRuns);
    for (int row = 0; row < SyntheticRows; ++row) {
        char* start = MakeRoom(block.text, prefix.size() + SyntheticColumns * 33 + 1);
        char* at = start;
        std::memcpy(at, prefix.data(), prefix.size());
        at += prefix.size();
        for (int column = 0; column < SyntheticColumns; ++column) {
            for (int step = 0; step < StepsPerNumber; ++step) x = 3.9 * x * (1 - x);
            if (column > 0) *at++ = ',';
            at = std::to_chars(at, at + 32, 1000 * x).ptr;
        }
        *at++ = '\n';
        block.text.size += static_cast<size_t>(at - start);
    }
}

void BM_OrderedRunsOfSyntheticRows(benchmark::State& state) {
    const bool allCores = state.range(0) == 0;
    const uint32_t cores = AvailableCores();
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr) {
        state.SkipWithError("/dev/null cannot be opened");
        return;
    }
    OrderedRuns request;
    request.runs = SyntheticRuns;
    request.workers = allCores ? std::min(cores, MaxRunWorkers) : 1;
    request.blocks = RunBlocksFor(request.workers, cores);
    request.produce = [](uint32_t, uint64_t run, RunBlock& block) { MakeSyntheticRun(run, block); };
    bool written = true;
    request.deliver = [&](RunBlock& block) {
        written = written && std::fwrite(block.text.room.data(), 1, block.text.size, sink) == block.text.size;
    };
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (MakeRunsInOrder(request).failed || !written) state.SkipWithError("the synthetic runs failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::fclose(sink);
    const double runsPerSecond = static_cast<double>(SyntheticRuns) * static_cast<double>(state.iterations()) / seconds;
    state.counters["runs_per_s"] = runsPerSecond;
    state.counters["workers"] = request.workers;
    state.counters["cores"] = cores;
    if (!allCores) OneWorkerRunsPerSecond = runsPerSecond;
    if (allCores && OneWorkerRunsPerSecond > 0) state.counters["speedup"] = runsPerSecond / OneWorkerRunsPerSecond;
}
// Arg 1: one worker; arg 0: one worker per core. One worker is measured first.
BENCHMARK(BM_OrderedRunsOfSyntheticRows)->Apply(OneCoreThenAll);

}  // namespace
