// Fuzz target: any bytes as the constants file, then the first steps of each of the three
// plots from what was read, drawn on the screen and into the printer page, at the start
// scales and at the extremes the scale dialogs allow, and the end of each plot.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/plot_command.h"
#include "commands/program_state.h"
#include "constants/constants_file_parser.h"
#include "constants/model_reader.h"
#include "fuzz_support.h"
#include "model/model_data.h"
#include "platform/console/console.h"
#include "platform/console/console_internal.h"
#include "platform/framebuffer/surface.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "plot/plot_settings.h"
#include "plot/result_plot.h"
#include "simulation/simulation_run.h"

namespace {

// A whole run is 4001 steps; the first hundred reach every drawing path at a fraction of
// the cost.
constexpr int StepsPerPlot = 100;

struct PlotCase {
    uint8_t ethnosSelector;
    uint16_t yScale;
    uint16_t timeScale;
};

constexpr PlotCase PlotCases[] = {
    {1, StartYScale, StartTimeScale},
    {2, 65535, 1},
    {AllEthnosesSelector, 1, 10000},
};

std::string ConsoleOutput;  // the reader's reports, dropped after every input
CurveSelection EveryCurve;  // every curve drawn

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetConsoleCapture(&ConsoleOutput);
    std::string error;
    LoadKeyScript("", error);  // the key wait after reports takes the key queued for it
    ResetSurface();
    for (int curve = 1; curve <= CurveCount; ++curve) EveryCurve[curve] = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProgramState program;
    SetUpFuzzPage(program.Page);
    program.Settings.CurveFlags = EveryCurve;
    Model& model = program.CurrentModel;
    RunRecord& run = program.LastRun;
    ClearKeyQueue();
    PushKey(KeyEnter);
    TextFile file = TextFileFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (ReadConstantsText(model.Constants, file, ShowReportOnConsole) > 0) ConsoleAwaitKeyPress();
    ClearKeyQueue();
    ConsoleOutput.clear();

    for (const PlotCase& plot : PlotCases) {
        program.Settings.YScale = plot.yScale;
        program.Settings.TimeScale = plot.timeScale;
        CopyInitialValues(model);
        ResultPlot drawn = DrawPlotWindowAndGrids(program.Screen, program.Page, program.PageFont, program.Settings,
                                                  plot.yScale, plot.ethnosSelector);
        SetUpRun(model, run, plot.timeScale, plot.ethnosSelector);
        for (int step = 0; step < StepsPerPlot && RunStepDue(model, run); ++step) {
            if (!TakeRunStep(model, run)) break;
            DrawPlotStep(drawn, program.Page, program.Settings, model, run);
        }
        // The end of the plot, with the overflow message when a value left the range; its
        // command-key wait takes a queued F10.
        PushExtendedKey(ScanF10);
        FinishPlot(drawn, program);
    }
    return 0;
}
