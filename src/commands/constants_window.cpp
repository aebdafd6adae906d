#include "commands/constants_window.h"

#include "commands/command_keys.h"

uint8_t ShowConstantsWindow(ProgramState& program) { return WaitForCommandKey(program); }
