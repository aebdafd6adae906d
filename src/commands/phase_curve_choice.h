#pragma once
// The choice of a phase plot's two curves (P): a window in the legend's look (F5) that
// lists the eight curves with their samples, and left of them two columns of marks, X
// and Y, one curve marked in each: those of the last phase plot drawn (at first
// Passionarians for X, Subpassionarians for Y). The arrow stands at the mark of the
// column in use; a column has no mark at the other column's curve.
//  - Up and Down move that column's mark (wrapping around), passing over the other
//    column's curve, so that no curve is plotted against itself; Left, Right and Tab
//    switch the column;
//  - Enter draws the phase plot, F8 draws it and prints it at once; either keeps the
//    two curves for the next P (ProgramState::PhaseColumns);
//  - Esc returns PreviousCommand, F1..F7, F9..F12 their command; Ctrl+S saves the screen
//    as in a command wait. Other keys do nothing.

#include <cstdint>

#include "commands/program_state.h"
#include "plot/phase_axes.h"

struct PhaseChoice {
    bool draw = false;    // Enter or F8: draw the curves chosen
    uint8_t command = 0;  // the next command; 0 after Enter (the phase plot waits for it)
    PhaseCurves curves;
};

PhaseChoice ChoosePhaseCurves(ProgramState& program);
