#pragma once
// P: a phase plot of two curves of the plotted ethnos over the whole run.

#include <cstdint>

#include "commands/program_state.h"

uint8_t ShowPhasePlot(ProgramState& program);  // the next command
