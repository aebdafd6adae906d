#pragma once
// The plot commands (F2, F3, F4 and the digits): a run of the current model, drawn as it
// grows, then the command-key wait.

#include <cstdint>

#include "commands/program_state.h"

// Copies the initial values, draws the window and grids, steps until the span is
// covered or a key waits (the key stays queued for the wait that follows), and returns
// the next command code. The run's state stays in the program's model and record.
uint8_t RunAndPlot(ProgramState& program, double yScale, uint8_t ethnosSelector);
