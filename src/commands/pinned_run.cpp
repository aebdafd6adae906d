#include "commands/pinned_run.h"

#include "commands/command_keys.h"

uint8_t TogglePinnedRun(ProgramState& program) { return WaitForCommandKey(program); }
