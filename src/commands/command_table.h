#pragma once
// The command table: the action of each command code 21..34.

#include <cstdint>

#include "commands/program_state.h"

// Carries out the command `code` on the program's state and returns the next command:
// 21..29 and 31..34 the commands of F1..F9, F11, F12, P and H, 41..48 the plot of ethnos
// 1..8; other codes wait for a command key (30, Exit, is the loop's own and does nothing here).
uint8_t DispatchCommand(ProgramState& program, uint8_t code);
