// Runs in vector lanes beside the run's own step.
//
// BM_LaneGroup: a group of runs of the busy model (1, 2, 4 or 8 ethnoses, the default span)
// made together, for each lane kind the processor offers; the scalar kind makes them one
// after the other with the run's step. Rows only at t = 0 and at the end, so what is
// timed is the steps. "per_run_ms" is the time of one run; "vs_scalar" its gain over the
// scalar kind of the same m; "ratio" the time of one run over its floor (run_floor.h).
//
// BM_Sweep10000Runs: the program making a sweep of 10,000 runs of the bundled model with
// --every 4000 (two rows a run) on one job per core, into a file, with the lanes the
// processor offers and with ETHNOSIM_LANES=scalar (one run after another with the run's
// own step, the same rows formatted); "vs_scalar" is the wall-clock gain of the lanes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "model/model_data.h"
#include "run_floor.h"
#include "simulation/lane_run.h"
#include "simulation/simulation_run.h"

extern char** environ;

namespace {

constexpr uint16_t BenchTimeScale = 1200;
constexpr int GroupRuns = MaxLanes;  // runs a measurement makes, a full group of the widest kind

std::map<int, double> ScalarSecondsPerRun;  // by m, set by the scalar kind, measured first

// GroupRuns variations of the busy model of m ethnoses, none of which overflows.
std::vector<Model> GroupModels(int m) {
    std::vector<Model> models;
    for (int run = 0; run < GroupRuns; ++run) {
        Model model = BusyModel(m);
        model.Constants.KPm[1] = model.Constants.KPm[1] * (1 + 0.01 * run);
        models.push_back(model);
    }
    return models;
}

void BM_LaneGroup(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    const auto kind = static_cast<LaneKind>(state.range(1));
    if (!LaneKindOffered(kind)) {
        state.SkipWithError("the processor has no such vector unit");
        return;
    }
    std::vector<Model> models = GroupModels(m);
    std::vector<RunEnd> ends(models.size());
    const int width = LaneCount(kind);
    int rows = 0;
    const LaneRow row = [&rows](int, const Model&) { ++rows; };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int first = 0; first < GroupRuns; first += width) {
            const size_t count = static_cast<size_t>(std::min(width, GroupRuns - first));
            RunLaneGroup(kind, std::span<Model>(models).subspan(first, count), BenchTimeScale, RunStepDivisor, row,
                         std::span<RunEnd>(ends).subspan(first, count));
        }
        benchmark::DoNotOptimize(rows);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perRun = seconds / static_cast<double>(state.iterations()) / GroupRuns;
    for (const RunEnd& end : ends) {
        if (end.overflowed) state.SkipWithError("a run overflowed");
    }
    state.SetLabel(LaneKindName(kind));
    state.counters["per_run_ms"] = perRun * 1000;
    state.counters["ratio"] = perRun / RunFloorSeconds(m, MaxRunSteps - 1);
    if (kind == LaneKind::Scalar) ScalarSecondsPerRun[m] = perRun;
    if (kind != LaneKind::Scalar && ScalarSecondsPerRun.count(m) != 0) {
        state.counters["vs_scalar"] = ScalarSecondsPerRun[m] / perRun;
    }
}
void LaneGroupArguments(benchmark::internal::Benchmark* bench) {
    for (int m : {1, 2, 4, 8}) {
        for (LaneKind kind : {LaneKind::Scalar, LaneKind::Portable, LaneKind::Avx2, LaneKind::Avx512}) {
            bench->Args({m, static_cast<int>(kind)});
        }
    }
}
BENCHMARK(BM_LaneGroup)->ArgNames({"m", "kind"})->Apply(LaneGroupArguments)->Unit(benchmark::kMillisecond);

// The program in a scratch folder with the bundled model; true when it ends with status 0.
bool RunSweepProcess(const std::string& folder, const char* lanes) {
    const std::string program = ETHNOSIM_BINARY;
    std::vector<std::string> arguments = {
        program, "--csv", "sweep.csv", "--every", "4000", "--sweep", "KPii[1]=0.5:1.5:10000"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (lanes != nullptr) {
        setenv(LanesVariable, lanes, 1);
    } else {
        unsetenv(LanesVariable);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string here = std::filesystem::current_path();
    pid_t child = 0;
    const bool moved = chdir(folder.c_str()) == 0;
    const int started = moved ? posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) : -1;
    posix_spawn_file_actions_destroy(&actions);
    unsetenv(LanesVariable);
    if (chdir(here.c_str()) != 0 || started != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double ScalarSweepSeconds = 0;  // set by the scalar sweep, measured first

void BM_Sweep10000Runs(benchmark::State& state) {
    const bool scalar = state.range(0) == 0;
    char pattern[] = "/tmp/ethnosim-lane-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    std::filesystem::copy_file(std::filesystem::path(ETHNOSIM_SOURCE_DIR) / "data" / "New_Mod.cf",
                               folder / "New_Mod.cf");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunSweepProcess(folder, scalar ? "scalar" : nullptr)) state.SkipWithError("the sweep failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::filesystem::remove_all(folder);
    seconds /= static_cast<double>(state.iterations());
    state.SetLabel(scalar ? "scalar" : LaneKindName(WidestLaneKind()));
    state.counters["runs_per_s"] = 10000 / seconds;
    if (scalar) ScalarSweepSeconds = seconds;
    if (!scalar && ScalarSweepSeconds > 0) state.counters["vs_scalar"] = ScalarSweepSeconds / seconds;
}
// Arg 0: ETHNOSIM_LANES=scalar, measured first; arg 1: the widest lanes.
BENCHMARK(BM_Sweep10000Runs)->ArgName("lanes")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
