#pragma once
// The legend (F5): the eight curves with a sample line each; Space switches the curve
// under the cursor on or off for the next plot.

#include <cstdint>

// Up and Down move the cursor (wrapping around), Space toggles; Enter and Esc return
// PreviousCommand, F1..F10 (and the characters ";" to "D", codes 59..68) their command.
uint8_t ShowLegend();
