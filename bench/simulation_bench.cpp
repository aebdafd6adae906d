// One full run as the plot commands make it, for 1, 2 and 8 ethnoses of the busy
// model: the default span of 1200 in 4000 steps (or one more), every term of the rates
// at work. Beside it the two yardsticks on the same model, the hand-written loop and
// odeint's runge_kutta4; before it is timed, each benchmark checks that the yardsticks
// give the run's curves bit for bit, and fails when they do not. "per_rate" is the time
// of one rate evaluation (29 m of them a step).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "model/model_data.h"
#include "yardsticks.h"

namespace {

constexpr uint16_t BenchTimeScale = 1200;

using RunFunction = int (*)(Model& model, uint16_t timeScale, RunCurves* curves);

void TimeRun(benchmark::State& state, RunFunction run) {
    const int m = static_cast<int>(state.range(0));
    Model model = BusyModel(m);
    const std::string difference = CompareWithTheRun(model, BenchTimeScale);
    if (!difference.empty()) {
        state.SkipWithError(("the curves differ from the run's: " + difference).c_str());
        return;
    }
    int steps = 0;
    for (auto _ : state) {
        steps = run(model, BenchTimeScale, nullptr);
        benchmark::DoNotOptimize(steps);
        benchmark::ClobberMemory();
    }
    if (steps < 4000) state.SkipWithError("the model overflowed");
    state.counters["steps"] = steps;
    state.counters["per_rate"] = benchmark::Counter(static_cast<double>(steps) * 29 * m,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_Run(benchmark::State& state) { TimeRun(state, RunProgram); }
void BM_RunHandWrittenLoop(benchmark::State& state) { TimeRun(state, RunHandWrittenLoop); }
void BM_RunOdeint(benchmark::State& state) { TimeRun(state, RunWithOdeint); }

BENCHMARK(BM_Run)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunHandWrittenLoop)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunOdeint)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
