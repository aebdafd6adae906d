#include "commands/command_keys.h"

#include "model/model_data.h"
#include "platform/input/keyboard.h"

CommandState Commands;

uint8_t WaitForCommandKey() {
    for (;;) {
        const uint8_t key = ReadKey();
        if (key == KeyEsc) return Commands.PreviousCommand;
        // The digits of the ethnoses in use plot them; other characters are no commands.
        if (key >= '1' && key < '1' + EthnosInUse()) return static_cast<uint8_t>(CommandEthnosPlot + (key - '1'));
        if (key != KeyExtended) continue;
        const uint8_t scanCode = ReadKey();
        if (scanCode >= ScanF1 && scanCode <= ScanF10) {
            return static_cast<uint8_t>(CommandHelp + (scanCode - ScanF1));
        }
    }
}
