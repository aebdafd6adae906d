#pragma once
// The choice of a phase plot's two curves (P): a window in the legend's look (F5) that
// lists the eight curves with their samples, and left of them two columns of marks, X
// and Y, one curve marked in each (at first Passionarians for X, Subpassionarians for
// Y). The arrow stands at the mark of the column in use.
//  - Up and Down move that column's mark (wrapping around), Left, Right and Tab switch
//    the column;
//  - Enter draws the phase plot, F8 draws it and prints it at once;
//  - Esc returns PreviousCommand, F1..F7, F9..F12 their command; Ctrl+S saves the screen
//    as in a command wait. Other keys do nothing.

#include <cstdint>

#include "commands/program_state.h"

struct PhaseCurves {
    int x = 1, y = 2;  // curves 1..8 along the two axes
};

struct PhaseChoice {
    bool draw = false;    // Enter or F8: draw the curves chosen
    uint8_t command = 0;  // the next command; 0 after Enter (the phase plot waits for it)
    PhaseCurves curves;
};

PhaseChoice ChoosePhaseCurves(ProgramState& program);
