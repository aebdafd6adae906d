#include "commands/command_table.h"

#include "commands/command_keys.h"
#include "commands/constant_editor.h"
#include "commands/help_window.h"
#include "commands/legend_window.h"
#include "commands/plot_settings.h"
#include "commands/print_command.h"
#include "commands/result_plot.h"
#include "commands/scale_dialogs.h"
#include "simulation/simulation_run.h"

namespace {

using CommandAction = uint8_t (*)();

// Entry c - 21 belongs to command code c (F1..F10). Attaching a command is one line here.
constexpr CommandAction CommandTable[CommandCount] = {
    ShowHelp,     // 21 F1
    [] { return RunAndPlot(Settings.YScale, 1); },  // 22 F2  the first ethnos
    [] { return RunAndPlot(Settings.YScale, 2); },  // 23 F3  the second ethnos
    [] { return RunAndPlot(Settings.YScale, AllEthnosesSelector); },  // 24 F4  All the ethnoses
    ShowLegend,   // 25 F5
    [] { return AskYScale(Settings.YScale); },        // 26 F6
    [] { return AskTimeScale(Settings.TimeScale); },  // 27 F7
    PrintCommand, // 28 F8
    RunConstantEditor,  // 29 F9
    nullptr,      // 30 F10 Exit: the command loop ends
};

}  // namespace

uint8_t DispatchCommand(uint8_t code) {
    if (code == CommandExit) return CommandExit;
    if (code >= CommandEthnosPlot && code < CommandEthnosPlot + MaxEthnoses) {
        return RunAndPlot(Settings.YScale, static_cast<uint8_t>(code - CommandEthnosPlot + 1));
    }
    if (code < CommandHelp || code > CommandExit) return WaitForCommandKey();
    return CommandTable[code - CommandHelp]();
}
