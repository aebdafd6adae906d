#include "commands/plot_command.h"

#include <cstdio>
#include <string>

#include "batch/payoff.h"
#include "commands/command_keys.h"
#include "commands/figure_export.h"
#include "commands/run_export.h"
#include "commands/uncertainty.h"
#include "platform/input/keyboard.h"
#include "plot/band_curves.h"
#include "plot/observation_marks.h"
#include "plot/pinned_curves.h"
#include "plot/result_plot.h"
#include "plot/value_cursor.h"
#include "simulation/simulation_run.h"
#include "toolkit/screen_note.h"

namespace {

constexpr const char* BandsStoppedNote = "Bands stopped by a key";
constexpr const char* BandsNoMemoryNote = "No memory for the bands";

enum class KeyTest { StopsAtKey, None };

// ", payoff 12.3": the payoff of the run about to be drawn against the observations, in
// three significant digits, from a run of its own (the window has no --weight: the
// variances' weights). The model is left at its initial values again for the plot's run.
std::string PayoffTitleNote(const Observations& observed, Model& model, uint16_t timeScale) {
    PayoffData data;
    std::string error;
    if (!MakePayoffData(observed, {}, data, error)) return {};
    RunEnd end;
    const double payoff = RunPayoff(data, model, timeScale, end);
    CopyInitialValues(model);
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", payoff);
    return std::string(", payoff ") + text;
}

// The run drawn step by step; the plot that drew it, for the finish.
ResultPlot DrawRun(ProgramState& program, double yScale, uint8_t ethnosSelector, KeyTest keyTest) {
    Model& model = program.CurrentModel;
    RunRecord& run = program.LastRun;
    CopyInitialValues(model);
    // The bands are made before the window opens, so that its title says whether they are
    // drawn; a key stops their making and is left for the run and the wait, as it would be.
    const PlotBands bands = MakePlotBands(program.Uncertain, model, program.Settings.CurveFlags, ethnosSelector,
                                          program.Settings.TimeScale, [] { return KeyPressed(); });
    std::string titleNote = bands == PlotBands::Made ? BandsTitleNote(program.Uncertain) : std::string();
    if (program.Observed) titleNote.append(PayoffTitleNote(*program.Observed, model, program.Settings.TimeScale));
    ResultPlot plot = DrawPlotWindowAndGrids(program.Screen, program.Page, program.PageFont, program.Settings, yScale,
                                             ethnosSelector, program.PinnedRun.has_value(), titleNote);
    plot.BandsShown = bands == PlotBands::Made;
    if (bands == PlotBands::Stopped) plot.BandsNote = BandsStoppedNote;
    if (bands == PlotBands::NoMemory) plot.BandsNote = BandsNoMemoryNote;
    // The bands lie under everything the plot draws after its grids.
    if (plot.BandsShown) DrawBandCurves(plot, program.Page, program.Uncertain.bands);
    if (ethnosSelector == AllEthnosesSelector) DrawEthnosKey(program.Screen, EthnosInUse(model.Constants));
    // The pinned run lies under the run's curves, which are drawn over it as they grow.
    if (program.PinnedRun) DrawPinnedCurves(plot, *program.PinnedRun, program.Settings.CurveFlags);
    SetUpRun(model, run, program.Settings.TimeScale, ethnosSelector);
    RunHistory& history = program.LastHistory;
    history = StartRunHistory(model, program.Settings.TimeScale, ethnosSelector);
    AppendRunHistory(history, model);
    // The waiting-key test comes after the time test, once before every step, and
    // leaves the key in the queue for the command-key wait. It also shows the growing
    // curves in the window, at most about 60 times a second.
    while (RunStepDue(model, run) && (keyTest == KeyTest::None || !KeyPressed())) {
        if (!TakeRunStep(model, run)) break;
        AppendRunHistory(history, model);
        DrawPlotStep(plot, program.Page, program.Settings, model, run);
    }
    // The observations lie over the curves, so that none of them hides a mark.
    if (program.Observed) {
        DrawObservationMarks(plot, program.Page, *program.Observed, program.Settings.CurveFlags,
                             EthnosInUse(model.Constants));
    }
    if (keyTest == KeyTest::StopsAtKey && !run.Overflowed && RunStepDue(model, run)) plot.StoppedAt = model.State.t;
    return plot;
}

}  // namespace

uint8_t RunAndPlot(ProgramState& program, double yScale, uint8_t ethnosSelector) {
    const ResultPlot plot = DrawRun(program, yScale, ethnosSelector, KeyTest::StopsAtKey);
    return FinishPlot(plot, program);
}

ResultPlot PlotWholeRun(ProgramState& program, double yScale, uint8_t ethnosSelector) {
    ResultPlot plot = DrawRun(program, yScale, ethnosSelector, KeyTest::None);
    DrawPlotEnd(program.Screen, plot, program.LastRun);
    return plot;
}

uint8_t PlotCommandOf(uint8_t ethnosSelector) {
    if (ethnosSelector == AllEthnosesSelector) return CommandFirstPlot + 2;
    if (ethnosSelector <= 2) return static_cast<uint8_t>(CommandFirstPlot + ethnosSelector - 1);
    return static_cast<uint8_t>(CommandEthnosPlot + ethnosSelector - 1);
}

uint8_t FinishPlot(const ResultPlot& finishedPlot, ProgramState& program) {
    ScreenState& screen = program.Screen;
    ResultPlot plot = finishedPlot;  // B draws it again, with or without bands
    DrawPlotEnd(screen, plot, program.LastRun);
    // The key that stopped the run is the wait's first. Esc goes back to the command
    // before; with none to go back to (the first plot after the start) it only stopped
    // the run, as Space does, and the plot waits on with its cursor.
    WaitOpening opening;
    if (plot.StoppedAt) {
        opening.keyRead = ReadCommandKey();
        if (opening.keyRead->code == KeyEsc && !IsCommandCode(program.Commands.PreviousCommand))
            opening.keyRead.reset();
    }
    ValueCursor cursor;
    ScreenNote note;  // B's without marked constants, and what E and C wrote
    const uint8_t code = WaitForCommandKey(
        program,
        [&](CommandKey key) {
            RemoveScreenNote(note);
            const BandTable* bands = plot.BandsShown ? &program.Uncertain.bands : nullptr;
            const Observations* observed = program.Observed ? &*program.Observed : nullptr;
            if (TakeCursorKey(screen, cursor, program.LastHistory, program.Settings.CurveFlags, key, bands, observed)) {
                return true;
            }
            if (key.code == 'E' || key.code == 'e') {
                note = ExportResultFigure(program, plot);
                return true;
            }
            if (key.code == 'C' || key.code == 'c') {
                note = ExportRunCsv(program);
                return true;
            }
            if (key.code != 'B' && key.code != 'b') return false;
            if (!ToggleBands(program.Uncertain)) {
                note = ShowScreenNote(screen, NoUncertainConstantsNote);
                return true;
            }
            plot = PlotWholeRun(program, program.Settings.YScale, plot.EthnosSelector);
            return true;
        },
        opening);
    DeactivatePlotWindow(screen, plot);
    return code;
}
