#pragma once
// The command loop on its own, which the tests and the whole-program fuzz target run
// without the start-up around it.

#include "commands/program_state.h"

void RunCommandLoop(ProgramState& program);  // from PendingCommand until a command returns Exit (30)
