#pragma once
// The command table: the action of each command code 21..30.

#include <cstdint>

// Carries out the command `code` and returns the next command: 21..29 the function
// keys' commands, 41..48 the plot of ethnos 1..8; other codes wait for a command key
// (30, Exit, is the loop's own and does nothing here).
uint8_t DispatchCommand(uint8_t code);
