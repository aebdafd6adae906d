#include "commands/pinned_run.h"

#include "commands/command_keys.h"
#include "commands/plot_command.h"
#include "plot/result_window.h"

namespace {

constexpr const char* NothingToPinNote = "F12 pins the run of the last plot: there is no plot yet";
constexpr const char* AllPinsTakenNote = "4 pins already: Shift+F12 or X clears them";

// The last plot drawn again, standing for its own command, so that Enter in a scale
// dialog or the legend opened from it draws that plot again, not a second F12.
uint8_t PlotAgain(ProgramState& program) {
    const uint8_t selector = program.LastHistory.EthnosSelector;
    program.Commands.CurrentCommand = PlotCommandOf(selector);
    return RunAndPlot(program, program.Settings.YScale, selector);
}

uint8_t WaitWithNote(ProgramState& program, const char* note) {
    WaitOpening opening;
    opening.note = note;
    return WaitForCommandKey(program, {}, opening);
}

}  // namespace

uint8_t PinLastRun(ProgramState& program) {
    if (RowCount(program.LastHistory) == 0) return WaitWithNote(program, NothingToPinNote);
    if (program.PinnedRuns.size() >= MostPinnedRuns) return WaitWithNote(program, AllPinsTakenNote);
    // A run of its own from a copy: the model's working state stays the last plot's.
    Model model = program.CurrentModel;
    PinnedRun pin;
    pin.history = RecordWholeRun(model, program.Settings.TimeScale, program.LastHistory.EthnosSelector);
    pin.constants = program.CurrentModel.Constants;
    program.PinnedRuns.push_back(std::move(pin));
    return PlotAgain(program);
}

uint8_t ClearPinnedRuns(ProgramState& program) {
    program.PinnedRuns.clear();
    if (RowCount(program.LastHistory) == 0) return WaitForCommandKey(program);
    return PlotAgain(program);
}
