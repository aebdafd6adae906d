#pragma once
// The legend (F5): the eight curves with a sample line each; Space switches the curve
// under the cursor on or off for the next plot.

#include <cstdint>

#include "commands/program_state.h"

// Up and Down move the cursor (wrapping around), Space toggles; Enter and Esc return
// PreviousCommand, F1..F10 (and the characters ";" to "D", whose codes are F1..F10's
// scan codes) their command. Ctrl+S saves no screen here: a screen note says so until
// the next key. The curve flags are the program's plot settings.
uint8_t ShowLegend(ProgramState& program);
