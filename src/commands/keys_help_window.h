#pragma once
// The second help page (H): the keys for exploring a model, in the look of the help
// window, F1's page staying as it is. It waits for the next command. Its lines go over
// as many pages as they need, a section of keys kept on one page where it fits; PgDn and
// PgUp turn them, and a footer says which page is shown and which key turns it.

#include <cstdint>

#include "commands/program_state.h"

uint8_t ShowKeysHelp(ProgramState& program);  // the next command
