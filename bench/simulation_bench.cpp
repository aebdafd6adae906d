// One full run as the plot commands make it: two ethnoses, the default span of 1200
// in 4000 steps (or one more), every term of the rates at work. Reports the time of a
// run and, as "per_rate", the time of one rate evaluation (29 m of them a step).
#include <benchmark/benchmark.h>

#include "model/model_data.h"
#include "model/model_equations.h"
#include "simulation/simulation_run.h"

namespace {

// Every constant non-zero and small, so no gate is closed for good and nothing overflows.
void UseTwoEthnosModel() {
    ResetModelData();
    Constants.m = 2;
    double value = 0.0003;
    auto next = [&value] { return value = value * 1.37 > 0.004 ? 0.0003 : value * 1.37; };
    for (EthnosVector* v :
         {&Constants.KPii, &Constants.KPm, &Constants.KPsp, &Constants.KPsm, &Constants.KPo, &Constants.KPe,
          &Constants.KPp, &Constants.KPl, &Constants.KPc, &Constants.KSii, &Constants.KMii, &Constants.KMo,
          &Constants.KMl, &Constants.KOm, &Constants.KOt1, &Constants.KOt2, &Constants.KOc1, &Constants.KOc2,
          &Constants.KLo, &Constants.KLc}) {
        for (int e = 1; e <= 2; ++e) (*v)[e] = next();
    }
    for (EthnosMatrix* k : {&Constants.KPw, &Constants.KPt, &Constants.KSw, &Constants.KMt, &Constants.KMc,
                            &Constants.KMw, &Constants.KOwop, &Constants.KOwom, &Constants.KCc}) {
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) (*k)[r][c] = next();
    }
    Constants.KPii = Constants.KSii = Constants.KMii = {{1, 1}};
    Constants.P0 = {{0.05, 0.05}};
    Constants.O0 = {{3, 3}};
    Constants.O1 = {{2, 2}};
    Constants.InitP = {{0.2, 0.1}};
    Constants.InitS = {{2, 1.5}};
    Constants.InitM = {{8, 6}};
    Constants.InitO = {{1, 0.8}};
    Constants.InitT = {{0.5, 0.3}};
    Constants.InitC = {{0.5, 0.3}};
    Constants.InitL = {{10, 10}};
    Constants.dP = {{1, 1}};
}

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
