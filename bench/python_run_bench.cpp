// BM_BundledModelRun: the run of the bundled model (two ethnoses, the default span) in
// C++, the run's own step and nothing else: the yardstick of a run made through the
// Python module (bench/python_bench.py, ethnosim.run with every row and its arrays).
#include <benchmark/benchmark.h>

#include <string>

#include "constants/model_reader.h"
#include "model/model_data.h"
#include "platform/files/files.h"
#include "yardsticks.h"

namespace {

void BM_BundledModelRun(benchmark::State& state) {
    TextFile file;
    FileFailure failure;
    if (!ReadWholeTextFile(ConstantsFileName, std::string(ETHNOSIM_SOURCE_DIR) + "/data", file, failure)) {
        state.SkipWithError(("the bundled model cannot be read: " + failure.reason).c_str());
        return;
    }
    Model model;
    model.Constants = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {}).constants;
    int steps = 0;
    for (auto _ : state) {
        steps = RunProgram(model, 1200, nullptr);
        benchmark::DoNotOptimize(steps);
        benchmark::ClobberMemory();
    }
    state.counters["steps"] = steps;
}
BENCHMARK(BM_BundledModelRun)->Unit(benchmark::kMillisecond);

}  // namespace
