// A sweep of 1,000 runs of the two-ethnos model written as CSV into a temporary file
// (some 1.3 GB, as a user's sweep writes it), on one job and on one job per core. The
// figures are wall-clock (the work is done by the workers): runs_per_s, and for all cores
// the speed-up over one core beside the number of cores. A machine may report more cores
// than it gives, and the file system takes its share; the speed-up tells.
//
// The rows of one run formatted into the reused text, beside BM_FullRunTwoEthnoses (the
// bare run), show what the CSV formatting costs; with --every 4000 only three rows are
// formatted, so it is near the bare run. The rows of one run formatted in slices on the
// threads a single --csv uses while the run goes on, written to /dev/null, beside the
// same on one thread, show what the threads save.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "batch/csv_output.h"
#include "batch/csv_rows.h"
#include "batch/csv_sweep.h"
#include "bench_support.h"
#include "constants/constant_sweep.h"

namespace {

constexpr int SweepRunCount = 1000;

double OneCoreRunsPerSecond = 0;  // set by the one-core sweep, for the speed-up

void BM_Sweep1000Runs(benchmark::State& state) {
    const Model model = TwoEthnosModel();
    CsvExport sweep;
    sweep.sweeps.resize(1);
    std::string error;
    if (!ParseSweepAxis("KPii[1]=0.5:1.5:" + std::to_string(SweepRunCount), sweep.sweeps[0], error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sweep.timeScale = 1200;
    const bool allCores = state.range(0) == 0;
    sweep.jobs = allCores ? AvailableCores() : 1;
    // A file of its own for each measurement, so every one writes into fresh blocks.
    const TemporaryFile file;
    CsvOutput output;
    output.name = file.path;
    output.stream = file.path.empty() ? nullptr : std::fopen(output.name.c_str(), "wb");
    if (output.stream == nullptr) {
        state.SkipWithError("no temporary file for the rows");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (RunCsvSweep(sweep, model, output) != 0) state.SkipWithError("a run of the sweep failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::fclose(output.stream);
    const double runsPerSecond = static_cast<double>(SweepRunCount) * static_cast<double>(state.iterations()) / seconds;
    state.counters["runs_per_s"] = runsPerSecond;
    state.counters["jobs"] = sweep.jobs;
    state.counters["cores"] = AvailableCores();
    if (!allCores) OneCoreRunsPerSecond = runsPerSecond;
    if (allCores && OneCoreRunsPerSecond > 0) state.counters["speedup"] = runsPerSecond / OneCoreRunsPerSecond;
}
// Arg 1: one worker; arg 0: one worker per core. One core is measured first.
BENCHMARK(BM_Sweep1000Runs)->Apply(OneCoreThenAll);

void BM_CsvRowsOfOneRun(benchmark::State& state) {
    Model model = TwoEthnosModel();
    CsvText text;
    for (auto _ : state) {
        text.size = 0;
        AppendRunRows(text, model, 1200, 1, "");
        benchmark::DoNotOptimize(text.room.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size));
}
BENCHMARK(BM_CsvRowsOfOneRun)->Unit(benchmark::kMillisecond);

void BM_CsvRowsOfOneRunEvery4000(benchmark::State& state) {
    Model model = TwoEthnosModel();
    CsvText text;
    for (auto _ : state) {
        text.size = 0;
        AppendRunRows(text, model, 1200, 4000, "");
        benchmark::DoNotOptimize(text.room.data());
    }
}
BENCHMARK(BM_CsvRowsOfOneRunEvery4000)->Unit(benchmark::kMillisecond);

void BM_CsvRowsOfOneRunInSlices(benchmark::State& state) {
    Model model = TwoEthnosModel();
    CsvOutput output;
    output.name = "/dev/null";
    output.stream = std::fopen(output.name.c_str(), "wb");
    if (output.stream == nullptr) {
        state.SkipWithError("/dev/null does not open");
        return;
    }
    const uint32_t threads = state.range(0) == 0 ? AvailableCores() : static_cast<uint32_t>(state.range(0));
    CsvText text;
    for (auto _ : state) {
        WriteRunRows(text, model, 1200, 1, output, threads);
        benchmark::DoNotOptimize(text.room.data());
    }
    std::fclose(output.stream);
}
// Arg 1: one thread (the rows as a sweep's run makes them); arg 0: the threads a single
// --csv uses (one per core, at most MaxRowThreads).
BENCHMARK(BM_CsvRowsOfOneRunInSlices)
    ->ArgName("one_or_as_csv")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
