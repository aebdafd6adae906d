#pragma once
// F12: pins the last plot's run as the next of up to four pins, which the plots of its
// kind and ethnos then draw under their own curves (plot/pinned_curves.h) and name in
// their pins' line (plot/pin_labels.h); Shift+F12 (and X in a plot's wait) clears them
// all. Either way the last plot is drawn again at once. The pin is the run of the
// constants in force over the span in force, made whole whether the plot's own run was
// stopped by a key or not. Before the first plot there is nothing to pin, and with four
// pins no fifth is taken (none is dropped unasked): F12 says so in a screen note and
// waits for the next key, which takes the note away.

#include <cstdint>

#include "commands/program_state.h"

uint8_t PinLastRun(ProgramState& program);       // F12: the next command
uint8_t ClearPinnedRuns(ProgramState& program);  // Shift+F12: the next command
