#pragma once
// The program's life: start-up, the command loop and exit.

#include "commands/program_state.h"
#include "shell/command_line.h"

// Runs the program as the command line asks and returns its exit status.
int RunProgram(const CommandLine& line);
