// The bands on the screen: from a Right in the Constants window to the bands of 1000 runs
// made again and drawn under the run's plot, the window over it, for the bundled model
// (2 ethnoses) and for 8 ethnoses; a window with 10 Rights beside one with none gives the
// cost of one key, (with - without) / 10 (the closing takes the bands of the last key
// again). Beside it the drawing of a plot's bands alone.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "commands/constants_window.h"
#include "commands/program_state.h"
#include "commands/uncertainty.h"
#include "constants/constant_keys.h"
#include "constants/model_reader.h"
#include "platform/files/files.h"
#include "platform/keys/key_script.h"
#include "plot/band_curves.h"
#include "plot/result_plot.h"

namespace {

// The bundled model for 2 ethnoses, the busy model for more; false when it cannot be read.
bool StartModel(int m, Model& model, benchmark::State& state) {
    if (m != 2) {
        model = BusyModel(m);
        return true;
    }
    TextFile file;
    FileFailure failure;
    if (!ReadWholeTextFile(ConstantsFileName, std::string(ETHNOSIM_SOURCE_DIR) + "/data", file, failure)) {
        state.SkipWithError(("the bundled model cannot be read: " + failure.reason).c_str());
        return false;
    }
    model.Constants = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {}).constants;
    return true;
}

// KPm[1] and KPsp[1] uncertain by +-10 % of their values, the bands on.
void MarkTwoConstants(ProgramState& program) {
    for (const char* name : {"KPm", "KPsp"}) {
        const ConstantEntry entry{FindConstantKey(name), 1, 0};
        const double value = EntryValue(program.CurrentModel.Constants, entry);
        MarkUncertain(program.Uncertain, entry, std::string(name) + "[1]", DefaultRangeText(value, 40));
    }
    ToggleBands(program.Uncertain);
}

// The window opened on KPii[1], Right pressed `rights` times, closed with Esc, and the
// plot's wait answered: every Right, the opening and the closing make the bands again.
void BM_ConstantsWindowRightsWithBands(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0)), rights = static_cast<int>(state.range(1));
    ProgramState program;
    SetUpHeadlessScreenAndPage(program.Page);
    Model start;
    if (!StartModel(m, start, state)) return;
    program.CurrentModel = start;
    MarkTwoConstants(program);
    std::string keys;
    for (int i = 0; i < rights; ++i) keys.append("Right ");
    keys.append("Esc F10");
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        program.CurrentModel = start;      // every repetition from the same value,
        program.Uncertain.madeOf.reset();  // the bands made anew when the window opens
        LoadKeyScript(keys, error);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ShowConstantsWindow(program));
    }
    if (program.Uncertain.bands.times.empty()) state.SkipWithError("no bands were made");
}
BENCHMARK(BM_ConstantsWindowRightsWithBands)
    ->ArgNames({"m", "rights"})
    ->ArgsProduct({{2, 8}, {0, 10}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The bands of a plot of ethnos 1 (P S M O and I) drawn on the screen and into the page.
void BM_DrawBandCurves(benchmark::State& state) {
    ProgramState program;
    SetUpHeadlessScreenAndPage(program.Page);
    if (!StartModel(2, program.CurrentModel, state)) return;
    MarkTwoConstants(program);
    MakePlotBands(program.Uncertain, program.CurrentModel, program.Settings.CurveFlags, 1, program.Settings.TimeScale,
                  {});
    const ResultPlot plot = DrawPlotWindowAndGrids(program.Screen, program.Page, program.PageFont, program.Settings,
                                                   program.Settings.YScale, 1);
    for (auto _ : state) DrawBandCurves(plot, program.Page, program.Uncertain.bands);
}
BENCHMARK(BM_DrawBandCurves)->Unit(benchmark::kMillisecond);

}  // namespace
