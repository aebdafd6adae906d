#include "commands/phase_plot.h"

#include "commands/command_keys.h"

uint8_t ShowPhasePlot(ProgramState& program) { return WaitForCommandKey(program); }
