#include "shell/commands.h"

#include "printing/print_command.h"
#include "shell/constant_editor.h"
#include "shell/help_window.h"
#include "simulation/legend_window.h"
#include "simulation/plot_settings.h"
#include "simulation/scale_dialogs.h"
#include "simulation/simulation_run.h"
#include "toolkit/command_keys.h"

namespace {

using CommandAction = uint8_t (*)();

// Entry c - 21 belongs to command code c (F1..F10). Attaching a command is one line here.
constexpr CommandAction CommandTable[CommandCount] = {
    ShowHelp,     // 21 F1
    [] { return RunAndPlot(Settings.YScale, 1); },  // 22 F2  RunAndPlot(YScale, 1)
    [] { return RunAndPlot(Settings.YScale, 2); },  // 23 F3  RunAndPlot(YScale, 2)
    [] { return RunAndPlot(Settings.YScale, 3); },  // 24 F4  RunAndPlot(YScale, 3)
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
    if (code < CommandHelp || code > CommandExit) return WaitForCommandKey();
    return CommandTable[code - CommandHelp]();
}
