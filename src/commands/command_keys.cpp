#include "commands/command_keys.h"

#include "commands/screen_picture.h"
#include "model/model_data.h"
#include "platform/input/keyboard.h"

namespace {

// The command of a key other than Esc, or 0.
uint8_t CommandOf(ProgramState& program, CommandKey key) {
    const int m = EthnosInUse(program.CurrentModel.Constants);
    // The digits of the ethnoses in use plot them; other characters are no commands.
    if (key.code >= '1' && key.code < '1' + m) return static_cast<uint8_t>(CommandEthnosPlot + (key.code - '1'));
    if (key.code == 'P' || key.code == 'p') return CommandPhasePlot;
    if (key.code == 'H' || key.code == 'h') return CommandKeysHelp;
    if (key.code != KeyExtended) return 0;
    if (key.scanCode >= ScanF1 && key.scanCode <= ScanF10) {
        return static_cast<uint8_t>(CommandHelp + (key.scanCode - ScanF1));
    }
    if (key.scanCode == ScanF11) return CommandConstants;
    if (key.scanCode == ScanF12) return CommandPinRun;
    if (key.scanCode == ScanShiftF12) return CommandClearPins;
    return 0;
}

}  // namespace

uint8_t WaitForCommandKey(ProgramState& program, const WindowKeys& windowKeys, const WaitOpening& opening) {
    // The key read before the wait, if any, is its first; a flag beside it rather than an
    // optional copy, which GCC's flow analysis takes for uninitialised.
    bool keyReadFirst = opening.keyRead.has_value();
    ScreenState& screen = program.Screen;
    ScreenNote note = opening.note.empty() ? ScreenNote{} : ShowScreenNote(screen, opening.note);
    for (;;) {
        const CommandKey key = keyReadFirst ? *opening.keyRead : ReadCommandKey();
        keyReadFirst = false;
        RemoveScreenNote(note);
        if (key.code == KeyCtrlS) {
            note = SaveScreenPicture(screen);
            continue;
        }
        if (windowKeys && windowKeys(key)) continue;
        if (key.code == KeyEsc) return program.Commands.PreviousCommand;
        if (const uint8_t command = CommandOf(program, key); command != 0) return command;
    }
}
