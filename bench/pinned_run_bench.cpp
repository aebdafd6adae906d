// One whole F2 command headless with a pinned run drawn under it (the run of another
// model, every curve on): the twin of result_plot_bench's BM_PlotCommandF2, which makes
// the same command without a pin. The pin's curves are drawn once before the run, on the
// screen only, and should cost little beside the run and its drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "commands/plot_command.h"
#include "commands/plot_settings.h"
#include "commands/program_state.h"
#include "model/model_data.h"
#include "platform/display/display.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_script.h"
#include "printing/page_target.h"
#include "simulation/run_history.h"
#include "toolkit/raster_font.h"

namespace {

void SetUpHeadlessScreenAndPage() {
    std::string error;
    InitDisplay(DisplayKind::Headless, error);
    ResetSurface();
    InitRasterFonts();
    InitPageFont();
    SetUpBenchPage();
}

void BM_PlotCommandF2WithPinnedRun(benchmark::State& state) {
    SetUpHeadlessScreenAndPage();
    ProgramState program;
    PlotSettings& Settings = program.Settings;
    for (int v = 1; v <= CurveCount; ++v) Settings.CurveFlags[v] = true;  // every curve drawn
    // Another model's run, so that its curves lie apart from the plot's own.
    program.CurrentModel = BusyModel(3);
    program.PinnedRun = RecordWholeRun(program.CurrentModel, Settings.TimeScale, 1);
    program.CurrentModel = TwoEthnosModel();
    std::string error;
    for (auto _ : state) {
        // The key after more waiting-key tests than a run makes answers the command wait.
        LoadKeyScript("after:5000 F10", error);
        benchmark::DoNotOptimize(RunAndPlot(program, Settings.YScale, 1));
    }
    if (program.LastRun.Overflowed) state.SkipWithError("the model overflowed");
    state.counters["steps"] = program.LastRun.StepCount;
}

BENCHMARK(BM_PlotCommandF2WithPinnedRun)->Unit(benchmark::kMillisecond);

}  // namespace
