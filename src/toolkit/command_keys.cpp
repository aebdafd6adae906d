/*
 * Blocks until Esc, which returns the previous command, or a function key, whose scan code counts
 * up from CommandHelp: F3 gives CommandHelp + 2.
 */
#include "toolkit/command_keys.h"

#include "platform/keyboard.h"

CommandState Commands;

uint8_t WaitForCommandKey() {
    for (;;) {
        const uint8_t key = ReadKey();
        if (key == KeyEsc) return Commands.PreviousCommand;
        if (key != KeyExtended) continue;  // ordinary characters are not commands here
        const uint8_t scanCode = ReadKey();
        if (scanCode >= ScanF1 && scanCode <= ScanF10) {
            return static_cast<uint8_t>(CommandHelp + (scanCode - ScanF1));
        }
    }
}
