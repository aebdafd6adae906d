// BM_BandTable: the band table the screen draws at every key of the Constants window:
// 1000 runs of a Latin hypercube sample, every row (4000 steps and t = 0), the 8 curve
// columns of ethnos 1, the levels 5, 25, 75 and 95, on one worker per core. Arg 2: the
// bundled model (two ethnoses); arg 8: the busy model of eight ethnoses. "cpu_ms" is the
// processor time of all threads for one table. BM_BandTableStop: how soon a stop is
// answered.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/band_table.h"
#include "batch/csv_sweep.h"
#include "bench_support.h"
#include "constants/constant_sweep.h"
#include "constants/model_reader.h"
#include "platform/files/files.h"

namespace {

constexpr uint64_t BandRuns = 1000;

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The screen's bands: 1000 points of a Latin hypercube over KPii[1], seed 1.
RunDesign ScreenBandDesign() {
    std::vector<SweepAxis> ranges(1);
    std::string error;
    if (!ParseSampleAxis("KPii[1]=0.5:1.5", ranges[0], error)) throw std::logic_error(error);
    return SampleDesign(ranges, BandRuns, 1, true);
}

// The screen's request: the 8 curve columns of ethnos 1, the levels 5, 25, 75 and 95.
BandRequest ScreenBandRequest() {
    BandRequest request;
    request.percents = {5, 25, 75, 95};
    request.columns = {0, 1, 2, 3, 4, 5, 6, 7};
    return request;
}

void BM_BandTable(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    Model model = BusyModel(m);
    if (m == 2) {
        TextFile file;
        FileFailure failure;
        if (!ReadWholeTextFile(ConstantsFileName, std::string(ETHNOSIM_SOURCE_DIR) + "/data", file, failure)) {
            state.SkipWithError(("the bundled model cannot be read: " + failure.reason).c_str());
            return;
        }
        model.Constants = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {}).constants;
    }
    const RunDesign design = ScreenBandDesign();
    const BandRequest request = ScreenBandRequest();
    size_t rows = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        const BandTable table = MakeBandTable(request, design, model);
        rows = table.times.size();
        benchmark::DoNotOptimize(table.values.data());
    }
    // The processor time of all threads: the work itself, which a shared machine's load
    // does not stretch as it does the real time.
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) * 1000 / static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["cores"] = AvailableCores();
}
BENCHMARK(BM_BandTable)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// How soon a stop is answered: the table of arg ethnoses as above, its stop answering true
// from 20 ms on (the screen's key that waits), timed from that first true to the return.
void BM_BandTableStop(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    const Model model = BusyModel(m);
    const RunDesign design = ScreenBandDesign();
    const BandRequest request = ScreenBandRequest();
    bool stopped = true;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::time_point answered{};
        const BandTable table = MakeBandTable(request, design, model, [&] {
            if (Clock::now() - start < std::chrono::milliseconds(20)) return false;
            if (answered == Clock::time_point{}) answered = Clock::now();
            return true;
        });
        const Clock::time_point returned = Clock::now();
        stopped = stopped && table.stopped;
        state.SetIterationTime(std::chrono::duration<double>(returned - answered).count());
    }
    if (!stopped) state.SkipWithError("the table was made before its stop");
}
BENCHMARK(BM_BandTableStop)->Arg(2)->Arg(8)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
