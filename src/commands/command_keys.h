#pragma once
// The command keys: F1..F10 stand for the command codes 21..30, and Esc in a window for
// the command before the current one; F11, F12, P, H and Shift+F12 for the commands 31..35
// of the exploration. Any other value of a code means no command. Ctrl+S in any command wait
// saves the screen as a picture and waits on.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "commands/program_state.h"
#include "platform/input/keyboard.h"

constexpr uint8_t CommandHelp = 21;       // F1
constexpr uint8_t CommandFirstPlot = 22;  // F2; F3 and F4 are 23 and 24
constexpr uint8_t CommandLegend = 25;     // F5
constexpr uint8_t CommandYScale = 26;     // F6
constexpr uint8_t CommandTimeScale = 27;  // F7
constexpr uint8_t CommandPrint = 28;      // F8
constexpr uint8_t CommandEditor = 29;     // F9
constexpr uint8_t CommandExit = 30;       // F10
constexpr int CommandCount = 10;          // F1..F10
constexpr uint8_t CommandConstants = 31;  // F11: the Constants window
constexpr uint8_t CommandPinRun = 32;     // F12: pin the run for comparison, or clear it
constexpr uint8_t CommandPhasePlot = 33;  // P: a phase plot of two curves
constexpr uint8_t CommandKeysHelp = 34;   // H: the help page of the exploration keys
constexpr uint8_t CommandClearPins = 35;  // Shift+F12: clear the pinned runs
constexpr uint8_t LastCommand = 35;
constexpr uint8_t CommandEthnosPlot = 41;  // the digit k (1..m) plots ethnos k: codes 41..48

// Whether `code` is a command that DispatchCommand carries out (21..35, 41..48), not a
// code that only waits for one, such as the 0 of the command before the first.
constexpr bool IsCommandCode(uint8_t code) {
    return (code >= CommandHelp && code <= LastCommand) ||
           (code >= CommandEthnosPlot && code < CommandEthnosPlot + MaxEthnoses);
}

// The keys of the window that waits: it sees every key first, except Ctrl+S, and
// returns true when the key was its own (the wait then reads the next one).
using WindowKeys = std::function<bool(CommandKey key)>;

// What a wait starts with besides the keys it reads.
struct WaitOpening {
    std::optional<CommandKey> keyRead;  // a key read before it (the key that stopped a run), taken first
    std::string note;                   // a screen note shown until the first key takes it away
};
// F1..F12, Shift+F12, P, H (either case) give their commands, Esc gives PreviousCommand, a digit k
// of an ethnos in use (1..m of the current model) gives CommandEthnosPlot + k - 1;
// every other key goes to `windowKeys` and is otherwise ignored.
uint8_t WaitForCommandKey(ProgramState& program, const WindowKeys& windowKeys = {}, const WaitOpening& opening = {});
