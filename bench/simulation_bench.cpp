// One full run as the plot commands make it: two ethnoses, the default span of 1200
// in 4000 steps (or one more), every term of the rates at work. Reports the time of a
// run and, as "per_rate", the time of one rate evaluation (29 m of them a step).
#include <benchmark/benchmark.h>

#include "model/model_data.h"
#include "model/model_equations.h"
#include "simulation/simulation_run.h"
#include "bench_support.h"

namespace {

void BM_FullRunTwoEthnoses(benchmark::State& state) {
    UseTwoEthnosModel();
    int steps = 0;
    for (auto _ : state) {
        CopyInitialValues();
        SetUpRun(1200, 1);
        while (RunStepDue() && TakeRunStep()) {
        }
        steps = CurrentRun.StepCount;
        benchmark::DoNotOptimize(State.P[1]);
    }
    if (CurrentRun.Overflowed) state.SkipWithError("the model overflowed");
    const double ratesPerRun = static_cast<double>(steps) * 29 * EthnosInUse();
    state.counters["steps"] = steps;
    state.counters["per_rate"] = benchmark::Counter(
        ratesPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullRunTwoEthnoses)->Unit(benchmark::kMillisecond);

}  // namespace
