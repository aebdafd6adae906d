// One whole F2 command headless: the run with the result plot drawn on the screen and
// into the printer page, up to the command wait, beside the same run without drawing.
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
#include "platform/processes/memory.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "simulation/simulation_run.h"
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

void BM_PlotCommandF2(benchmark::State& state) {
    SetUpHeadlessScreenAndPage();
    ProgramState program;
    program.CurrentModel = TwoEthnosModel();
    PlotSettings& Settings = program.Settings;
    for (int v = 1; v <= CurveCount; ++v) Settings.CurveFlags[v] = true;  // every curve drawn
    std::string error;
    for (auto _ : state) {
        // The key after more waiting-key tests than a run makes answers the command wait.
        LoadKeyScript("after:5000 F10", error);
        benchmark::DoNotOptimize(RunAndPlot(program, Settings.YScale, 1));
    }
    if (program.LastRun.Overflowed) state.SkipWithError("the model overflowed");
    state.counters["steps"] = program.LastRun.StepCount;
}
BENCHMARK(BM_PlotCommandF2)->Unit(benchmark::kMillisecond);

}  // namespace
