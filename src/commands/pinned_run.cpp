#include "commands/pinned_run.h"

#include "commands/command_keys.h"
#include "commands/plot_command.h"
#include "commands/result_window.h"

namespace {

// The command that draws the plot of `ethnosSelector`: F2, F3, F4 or a digit.
uint8_t PlotCommandOf(uint8_t ethnosSelector) {
    if (ethnosSelector == AllEthnosesSelector) return CommandFirstPlot + 2;
    if (ethnosSelector <= 2) return static_cast<uint8_t>(CommandFirstPlot + ethnosSelector - 1);
    return static_cast<uint8_t>(CommandEthnosPlot + ethnosSelector - 1);
}

}  // namespace

uint8_t TogglePinnedRun(ProgramState& program) {
    if (RowCount(program.LastHistory) == 0) return WaitForCommandKey(program);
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
