#pragma once
// The help window (F1, and the first window at start-up): the ten function keys with
// the names of their commands.

#include <cstdint>

#include "commands/command_keys.h"
#include "commands/program_state.h"
#include "platform/arrays/one_based.h"

extern const OneBased<const char*, CommandCount> CommandNames;  // help texts, F1..F10

uint8_t ShowHelp(ProgramState& program);  // draws the window, waits for a command key, marks itself inactive
