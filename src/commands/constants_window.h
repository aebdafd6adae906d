#pragma once
// F11: the Constants window of the plotted ethnos over its plot.

#include <cstdint>

#include "commands/program_state.h"

uint8_t ShowConstantsWindow(ProgramState& program);  // the next command
