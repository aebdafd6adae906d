#pragma once
// F12: pins the last plot's run, which every plot then draws dotted under its own curves
// (plot/pinned_curves.h), or clears the pin; either way the last plot is drawn again
// at once. Before the first plot there is no run to pin: F12 says so in a screen note and
// waits for the next key, which takes the note away.

#include <cstdint>

#include "commands/program_state.h"

uint8_t TogglePinnedRun(ProgramState& program);  // the next command
