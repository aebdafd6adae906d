#include "shell/commands.h"

#include "simulation/plot_settings.h"
#include "simulation/simulation_run.h"
#include "toolkit/command_keys.h"

namespace {

using CommandAction = uint8_t (*)();

// A command whose window does not exist yet: straight back to the command-key wait.
uint8_t NotBuiltYet() { return WaitForCommandKey(); }

// Entry c - 21 belongs to command code c (F1..F10). Attaching a command is one line here.
constexpr CommandAction CommandTable[CommandCount] = {
    NotBuiltYet,  // 21 F1  ShowHelp
    [] { return RunAndPlot(Settings.YScale, 1); },  // 22 F2  RunAndPlot(YScale, 1)
    [] { return RunAndPlot(Settings.YScale, 2); },  // 23 F3  RunAndPlot(YScale, 2)
    [] { return RunAndPlot(Settings.YScale, 3); },  // 24 F4  RunAndPlot(YScale, 3)
    NotBuiltYet,  // 25 F5  ShowLegend
    NotBuiltYet,  // 26 F6  AskYScale(YScale)
    NotBuiltYet,  // 27 F7  AskTimeScale(TimeScale)
    NotBuiltYet,  // 28 F8  PrintCommand
    NotBuiltYet,  // 29 F9  RunConstantEditor
    nullptr,      // 30 F10 Exit: the command loop ends
};

}  // namespace

uint8_t DispatchCommand(uint8_t code) {
    if (code == CommandExit) return CommandExit;
    if (code < CommandHelp || code > CommandExit) return WaitForCommandKey();
    return CommandTable[code - CommandHelp]();
}
