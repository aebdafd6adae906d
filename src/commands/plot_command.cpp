#include "commands/plot_command.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "batch/payoff.h"
#include "commands/command_keys.h"
#include "commands/figure_export.h"
#include "commands/run_export.h"
#include "commands/uncertainty.h"
#include "platform/input/keyboard.h"
#include "plot/band_curves.h"
#include "plot/curve_key.h"
#include "plot/fit_scale.h"
#include "plot/observation_marks.h"
#include "plot/pin_labels.h"
#include "plot/pinned_curves.h"
#include "plot/result_plot.h"
#include "plot/value_cursor.h"
#include "simulation/simulation_run.h"
#include "toolkit/screen_note.h"

namespace {

int PinsShownOn(const std::vector<PinnedRun>& pins, uint8_t ethnosSelector) {
    return static_cast<int>(std::count_if(pins.begin(), pins.end(),
                                          [&](const PinnedRun& pin) { return PinShownOn(pin, ethnosSelector); }));
}

constexpr const char* BandsStoppedNote = "Bands stopped by a key";
constexpr const char* BandsNoMemoryNote = "No memory for the bands";
constexpr const char* EthnosKeyOnNote =
    "K: the curves' key line is on for the plots of one ethnos; this one names its ethnoses";
constexpr const char* EthnosKeyOffNote = "K: the curves' key line is off for the plots of one ethnos";
constexpr const char* NothingToFitNote = "A: every drawn value is 0, any scale Y holds it";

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
                                             ethnosSelector, PinsShownOn(program.PinnedRuns, ethnosSelector),
                                             titleNote);
    plot.BandsShown = bands == PlotBands::Made;
    if (bands == PlotBands::Stopped) plot.BandsNote = BandsStoppedNote;
    if (bands == PlotBands::NoMemory) plot.BandsNote = BandsNoMemoryNote;
    // The bands lie under everything the plot draws after its grids.
    if (plot.BandsShown) DrawBandCurves(plot, program.Page, program.Uncertain.bands);
    if (ethnosSelector == AllEthnosesSelector) {
        DrawEthnosKey(program.Screen, EthnosInUse(model.Constants));
    } else if (program.Settings.CurveKeyShown) {
        DrawCurveKey(program.Screen, program.Settings.CurveFlags);
    }
    // The pinned runs lie under the run's curves, which are drawn over them as they grow.
    DrawPinnedCurves(plot, program.PinnedRuns, program.Settings.CurveFlags);
    DrawPinLabels(program.Screen, program.PinnedRuns, model.Constants, program.Settings.TimeScale, ethnosSelector);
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

bool IsLetter(CommandKey key, char upper) { return key.code == upper || key.code == upper - 'A' + 'a'; }

// K: the curves' key line on or off for every plot, this one drawn again with it; the
// plot of all the ethnoses keeps its ethnoses' key and says so in a note.
void SwitchCurveKey(ProgramState& program, ResultPlot& plot, ScreenNote& note) {
    program.Settings.CurveKeyShown = !program.Settings.CurveKeyShown;
    if (plot.EthnosSelector == AllEthnosesSelector) {
        note = ShowScreenNote(program.Screen, program.Settings.CurveKeyShown ? EthnosKeyOnNote : EthnosKeyOffNote);
        return;
    }
    plot = PlotWholeRun(program, program.Settings.YScale, plot.EthnosSelector);
}

// A: scale Y set to the largest that holds every drawn curve, of the whole run even
// where a key stopped it, and the plot drawn again at it; a note names the scale.
void FitYScale(ProgramState& program, ResultPlot& plot, ScreenNote& note) {
    RunHistory whole;
    if (plot.StoppedAt) {
        Model model = program.CurrentModel;
        whole = RecordWholeRun(model, program.Settings.TimeScale, plot.EthnosSelector);
    }
    const RunHistory& run = plot.StoppedAt ? whole : program.LastHistory;
    std::vector<const RunHistory*> pinned;
    for (const PinnedRun& pin : program.PinnedRuns)
        if (PinShownOn(pin, plot.EthnosSelector)) pinned.push_back(&pin.history);
    const std::optional<uint16_t> scale = FittingYScale(run, program.Settings.CurveFlags, pinned);
    if (!scale) {
        note = ShowScreenNote(program.Screen, NothingToFitNote);
        return;
    }
    program.Settings.YScale = *scale;
    plot = PlotWholeRun(program, program.Settings.YScale, plot.EthnosSelector);
    note = ShowScreenNote(program.Screen, "A: scale Y " + std::to_string(*scale) + ", every drawn curve in the window");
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
    opening.note = PinsNotShownNote(program.PinnedRuns, plot.EthnosSelector);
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
            if (TakeCursorKey(screen, cursor, program.LastHistory, program.Settings.CurveFlags, key, bands, observed,
                              &program.PinnedRuns)) {
                return true;
            }
            if ((key.code == 'X' || key.code == 'x') && !program.PinnedRuns.empty()) {
                program.PinnedRuns.clear();  // as Shift+F12, for desktops that keep F12 to themselves
                plot = PlotWholeRun(program, program.Settings.YScale, plot.EthnosSelector);
                return true;
            }
            if (IsLetter(key, 'K')) {
                SwitchCurveKey(program, plot, note);
                return true;
            }
            if (IsLetter(key, 'A')) {
                FitYScale(program, plot, note);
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
