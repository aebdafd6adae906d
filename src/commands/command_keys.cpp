#include "commands/command_keys.h"

#include "model/model_data.h"
#include "platform/input/keyboard.h"

uint8_t WaitForCommandKey(const ProgramState& program) {
    const int m = EthnosInUse(program.CurrentModel.Constants);
    for (;;) {
        const uint8_t key = ReadKey();
        if (key == KeyEsc) return program.Commands.PreviousCommand;
        // The digits of the ethnoses in use plot them; other characters are no commands.
        if (key >= '1' && key < '1' + m) return static_cast<uint8_t>(CommandEthnosPlot + (key - '1'));
        if (key != KeyExtended) continue;
        const uint8_t scanCode = ReadKey();
        if (scanCode >= ScanF1 && scanCode <= ScanF10) {
            return static_cast<uint8_t>(CommandHelp + (scanCode - ScanF1));
        }
    }
}
