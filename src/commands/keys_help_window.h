#pragma once
// The second help page (H): the keys for exploring a model, in the look of the help
// window, F1's page staying as it is. It waits for the next command.

#include <cstdint>

#include "commands/program_state.h"

uint8_t ShowKeysHelp(ProgramState& program);  // the next command
