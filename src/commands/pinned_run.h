#pragma once
// F12: pins the last run, drawn dotted under every plot from then on, or clears the pin.

#include <cstdint>

#include "commands/program_state.h"

uint8_t TogglePinnedRun(ProgramState& program);  // the next command
