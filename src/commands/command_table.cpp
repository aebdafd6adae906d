#include "commands/command_table.h"

#include "commands/command_keys.h"
#include "commands/constant_editor.h"
#include "commands/constants_window.h"
#include "commands/help_window.h"
#include "commands/keys_help_window.h"
#include "commands/legend_window.h"
#include "commands/phase_plot.h"
#include "commands/pinned_run.h"
#include "commands/plot_command.h"
#include "commands/print_command.h"
#include "commands/scale_dialogs.h"
#include "plot/result_plot.h"

namespace {

using CommandAction = uint8_t (*)(ProgramState& program);

// Entry c - 21 belongs to command code c (F1..F12, P, H, Shift+F12). Attaching a command is one line here.
// clang-format off
constexpr CommandAction CommandTable[LastCommand - CommandHelp + 1] = {
    [](ProgramState& p) { return ShowHelp(p); },                                     // 21 F1
    [](ProgramState& p) { return RunAndPlot(p, p.Settings.YScale, 1); },             // 22 F2  the first ethnos
    [](ProgramState& p) { return RunAndPlot(p, p.Settings.YScale, 2); },             // 23 F3  the second ethnos
    [](ProgramState& p) { return RunAndPlot(p, p.Settings.YScale, AllEthnosesSelector); },  // 24 F4  all of them
    ShowLegend,                                                                       // 25 F5
    [](ProgramState& p) { return AskYScale(p.Screen, p.Settings.YScale, p.Commands); },        // 26 F6
    [](ProgramState& p) { return AskTimeScale(p.Screen, p.Settings.TimeScale, p.Commands); },  // 27 F7
    [](ProgramState& p) { return PrintCommand(p); },                                 // 28 F8
    RunConstantEditor,                                                                // 29 F9
    nullptr,                                                                          // 30 F10 Exit: the command loop ends
    ShowConstantsWindow,                                                              // 31 F11
    PinLastRun,                                                                       // 32 F12
    ShowPhasePlot,                                                                    // 33 P
    [](ProgramState& p) { return ShowKeysHelp(p); },                                 // 34 H
    ClearPinnedRuns,                                                                  // 35 Shift+F12
};
// clang-format on

}  // namespace

uint8_t DispatchCommand(ProgramState& program, uint8_t code) {
    if (code == CommandExit) return CommandExit;
    if (code >= CommandEthnosPlot && code < CommandEthnosPlot + MaxEthnoses) {
        return RunAndPlot(program, program.Settings.YScale, static_cast<uint8_t>(code - CommandEthnosPlot + 1));
    }
    if (code < CommandHelp || code > LastCommand) return WaitForCommandKey(program);
    return CommandTable[code - CommandHelp](program);
}
