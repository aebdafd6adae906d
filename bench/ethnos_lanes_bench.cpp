// One run with its ethnoses in vector lanes beside the run's scalar step, and each run's
// distance from its floor.
//
// BM_RunInLanes: a whole run of the busy model (1, 2, 4 or 8 ethnoses, the default span,
// 4000 steps or one more) with the scalar step and with the ethnoses in the lanes of each
// kind the processor offers (taken for every m here, whether or not SetUpRun takes it).
// "vs_scalar" is the scalar run's time over this one's, from the same process; "ratio"
// the run's time over its floor (run_floor.h).
//
// BM_PeakMulAdd: the chains of vector multiplies and adds that the floor's peak is taken
// from, timed as a benchmark; "per_ns" is the operations (lanes) a nanosecond.
//
// BM_ConstantsWindowRightInLanes: one Right in the Constants window, 8 ethnoses, up to the
// plot redrawn, with the scalar step (ETHNOSIM_LANES=scalar) and with the lanes offered;
// the window with 20 Rights less the one with none, over 20.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "bench_support.h"
#include "commands/constants_window.h"
#include "commands/program_state.h"
#include "model/model_data.h"
#include "platform/keys/key_script.h"
#include "run_floor.h"
#include "simulation/ethnos_lanes.h"
#include "simulation/lane_run.h"
#include "simulation/simulation_run.h"
#include "simulation/simulation_run_internal.h"

namespace {

constexpr uint16_t BenchTimeScale = 1200;

std::map<int, double> ScalarRunSeconds;  // by m, the latest scalar run's

EthnosLanesStep StepOfKind(LaneKind kind, int m) {
    switch (kind) {
        case LaneKind::Scalar: return nullptr;
        case LaneKind::Portable: return PortableEthnosLanesStepOf(m);
        case LaneKind::Avx2: return Avx2EthnosLanesStepOf(m);
        case LaneKind::Avx512: return Avx512EthnosLanesStepOf(m);
    }
    return nullptr;
}

void BM_RunInLanes(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    const auto kind = static_cast<LaneKind>(state.range(1));
    if (!LaneKindOffered(kind)) {
        state.SkipWithError("the processor has no such vector unit");
        return;
    }
    if (kind != LaneKind::Scalar && StepOfKind(kind, m) == nullptr) {
        state.SkipWithError("no step of these lanes is laid out for this m");
        return;
    }
    Model model = BusyModel(m);
    RunRecord run;
    const double floor = RunFloorSeconds(m, MaxRunSteps - 1);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CopyInitialValues(model);
        SetUpRunInLanes(LaneKind::Scalar, model, run, BenchTimeScale, 1);
        run.LanesStep = StepOfKind(kind, m);
        LoadEthnosLanesConstants(model.Constants, m, run.LanesConstants);
        while (RunStepDue(model, run) && TakeRunStep(model, run)) {
        }
        benchmark::DoNotOptimize(model.State.P[1]);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           state.iterations();
    if (run.Overflowed) state.SkipWithError("the model overflowed");
    state.SetLabel(LaneKindName(kind));
    if (kind == LaneKind::Scalar) ScalarRunSeconds[m] = seconds;
    if (kind != LaneKind::Scalar && ScalarRunSeconds.count(m) != 0) {
        state.counters["vs_scalar"] = ScalarRunSeconds[m] / seconds;
    }
    state.counters["ratio"] = seconds / floor;
}
void RunInLanesArguments(benchmark::internal::Benchmark* bench) {
    for (int m : {1, 2, 4, 8}) {
        for (LaneKind kind : {LaneKind::Scalar, LaneKind::Portable, LaneKind::Avx2, LaneKind::Avx512}) {
            bench->Args({m, static_cast<int>(kind)});
        }
    }
}
BENCHMARK(BM_RunInLanes)->ArgNames({"m", "kind"})->Apply(RunInLanesArguments)->Unit(benchmark::kMillisecond);

void BM_PeakMulAdd(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PeakOperationsPerSecond());
    state.counters["per_ns"] = PeakOperationsPerSecond() / 1e9;
}
BENCHMARK(BM_PeakMulAdd)->Iterations(1);

// The window opened, Right pressed `rights` times on KPii[1], closed with Esc.
double WindowSeconds(ProgramState& program, const Model& start, int rights) {
    std::string keys;
    for (int i = 0; i < rights; ++i) keys.append("Right ");
    keys.append("Esc F10");
    std::string error;
    program.CurrentModel = start;
    LoadKeyScript(keys, error);
    const auto begin = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ShowConstantsWindow(program));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_ConstantsWindowRightInLanes(benchmark::State& state) {
    const bool scalar = state.range(0) == 0;
    ProgramState program;
    SetUpHeadlessScreenAndPage(program.Page);
    const Model start = BusyModel(8);
    if (scalar) setenv(LanesVariable, "scalar", 1);
    for (auto _ : state) {
        const double with = WindowSeconds(program, start, 20), without = WindowSeconds(program, start, 0);
        state.SetIterationTime((with - without) / 20);
    }
    unsetenv(LanesVariable);
    if (program.LastRun.Overflowed) state.SkipWithError("the model overflowed");
    state.SetLabel(scalar ? "scalar" : LaneKindName(WidestLaneKind()));
}
// Arg 0: ETHNOSIM_LANES=scalar; arg 1: the widest lanes.
BENCHMARK(BM_ConstantsWindowRightInLanes)
    ->ArgName("lanes")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
