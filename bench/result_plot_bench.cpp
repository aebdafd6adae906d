// One whole F2 command headless: the run with the result plot drawn on the screen and
// into the printer page, up to the command wait, beside the same run without drawing,
// and the same command with a pinned run drawn under it.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench_support.h"
#include "commands/plot_command.h"
#include "commands/program_state.h"
#include "model/model_data.h"
#include "platform/keys/key_script.h"
#include "platform/processes/memory.h"
#include "plot/plot_settings.h"
#include "printing/printer_page.h"
#include "simulation/run_history.h"
#include "simulation/simulation_run.h"

namespace {

// Whole F2 commands of the program's state, every curve drawn.
void TimePlotCommandF2(benchmark::State& state, ProgramState& program) {
    SetUpHeadlessScreenAndPage(program.Page);
    for (int v = 1; v <= CurveCount; ++v) program.Settings.CurveFlags[v] = true;  // every curve drawn
    std::string error;
    for (auto _ : state) {
        // The key after more waiting-key tests than a run makes answers the command wait.
        LoadKeyScript("after:5000 F10", error);
        benchmark::DoNotOptimize(RunAndPlot(program, program.Settings.YScale, 1));
    }
    if (program.LastRun.Overflowed) state.SkipWithError("the model overflowed");
    state.counters["steps"] = program.LastRun.StepCount;
}

void BM_PlotCommandF2(benchmark::State& state) {
    ProgramState program;
    program.CurrentModel = TwoEthnosModel();
    TimePlotCommandF2(state, program);
}

// The same with a pinned run drawn under it (another model's run, so that its curves lie
// apart from the plot's own): drawn once before the run, on the screen only.
void BM_PlotCommandF2WithPinnedRun(benchmark::State& state) {
    ProgramState program;
    program.CurrentModel = BusyModel(3);
    PinnedRun pin;
    pin.history = RecordWholeRun(program.CurrentModel, program.Settings.TimeScale, 1);
    pin.constants = program.CurrentModel.Constants;
    program.PinnedRuns.push_back(std::move(pin));
    program.CurrentModel = TwoEthnosModel();
    TimePlotCommandF2(state, program);
}

BENCHMARK(BM_PlotCommandF2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotCommandF2WithPinnedRun)->Unit(benchmark::kMillisecond);

}  // namespace
