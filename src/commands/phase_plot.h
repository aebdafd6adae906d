#pragma once
// P: a phase plot of two curves of the plotted ethnos over the whole run. A window in
// the legend's look chooses the curves (commands/phase_curve_choice.h); the result
// window then shows the curve Y against the curve X over a run of the current model
// over the time scale in force, t = 0 marked by a filled square and the end by a square
// ring, as a key above the area's right end says ("t = 0", "end"), arrowheads along the
// path pointing the way time runs (plot/path_arrows.h); the printer page holds the same
// plot for F8.
//  - The plotted ethnos is that of the last plot; ethnos 1 after "All the ethnoses" or
//    before any plot.
//  - Both axes show the run's range with a margin and a labelled grid
//    (plot/phase_axes.h); the path is drawn in the colour of the Y curve; rows
//    where the Pass. intensity has no value break it; an overflowed run is drawn up to
//    its last row, with a note.
//  - The plot waits for the next command like a plot (Esc: the command before P);
//    meanwhile Left, Right, PgUp, PgDn, Home and End move a cross along the path with
//    t and the two values below the area (plot/phase_cursor.h).
//
// SCREEN, relative to the result window's client area (601 x 371): the plot's area is
// x 66..590, y 14..340; x labels below it, y labels left of it.
// PAGE: the heading, the plot's frame and window as the result plot's; inside the window
// the area is x 90..W - 20, y 40..H - 50.

#include <cstdint>

#include "commands/program_state.h"

uint8_t ShowPhasePlot(ProgramState& program);  // the next command
