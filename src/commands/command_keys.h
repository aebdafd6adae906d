#pragma once
// The command keys: F1..F10 stand for the command codes 21..30, and Esc in a window for
// the command before the current one. Any other value of a code means no command.

#include <cstdint>

#include "commands/program_state.h"

constexpr uint8_t CommandHelp = 21;       // F1
constexpr uint8_t CommandFirstPlot = 22;  // F2; F3 and F4 are 23 and 24
constexpr uint8_t CommandLegend = 25;     // F5
constexpr uint8_t CommandYScale = 26;     // F6
constexpr uint8_t CommandTimeScale = 27;  // F7
constexpr uint8_t CommandPrint = 28;      // F8
constexpr uint8_t CommandEditor = 29;     // F9
constexpr uint8_t CommandExit = 30;       // F10
constexpr int CommandCount = 10;
constexpr uint8_t CommandEthnosPlot = 41; // the digit k (1..m) plots ethnos k: codes 41..48

// F1..F10 give 21..30, Esc gives PreviousCommand, a digit k of an ethnos in use
// (1..m of the current model) gives CommandEthnosPlot + k - 1; every other key is ignored.
uint8_t WaitForCommandKey(const ProgramState& program);
