#include "commands/pinned_run.h"

#include "commands/command_keys.h"
#include "commands/plot_command.h"
#include "plot/result_window.h"

namespace {

constexpr const char* NothingToPinNote = "F12 pins the run of the last plot: there is no plot yet";

}  // namespace

uint8_t TogglePinnedRun(ProgramState& program) {
    if (RowCount(program.LastHistory) == 0) {
        WaitOpening opening;
        opening.note = NothingToPinNote;
        return WaitForCommandKey(program, {}, opening);
    }
    if (program.PinnedRun) {
        program.PinnedRun.reset();
    } else {
        program.PinnedRun = program.LastHistory;
    }
    // The plot drawn again stands for its own command, so that Enter in a scale dialog
    // or the legend opened from it draws that plot again, not a second F12.
    const uint8_t selector = program.LastHistory.EthnosSelector;
    program.Commands.CurrentCommand = PlotCommandOf(selector);
    return RunAndPlot(program, program.Settings.YScale, selector);
}
