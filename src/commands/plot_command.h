#pragma once
// The plot commands (F2, F3, F4 and the digits): a run of the current model, drawn as it
// grows, then the command-key wait.

#include <cstdint>

#include "commands/program_state.h"
#include "plot/result_plot.h"

// Copies the initial values, draws the window and grids, steps until the span is
// covered or a key waits (the key stays queued for the wait that follows), and returns
// the next command code. The run's state stays in the program's model and record, its
// values in the program's history.
uint8_t RunAndPlot(ProgramState& program, double yScale, uint8_t ethnosSelector);
// The same plot drawn whole, without the key test and without the wait: for a window
// that changes the model and shows the new run under it at once. The plot that drew it,
// for its finish.
ResultPlot PlotWholeRun(ProgramState& program, double yScale, uint8_t ethnosSelector);
// The command that draws the plot of `ethnosSelector` (F2, F3, F4 or a digit): a window
// drawn over a plot makes it the current command again when it leaves the plot waiting,
// so that Esc, and Enter in the legend or a scale dialog, come back to the plot.
uint8_t PlotCommandOf(uint8_t ethnosSelector);
// After the run: its end drawn, then the next command; the arrow keys, Home, End, PgUp
// and PgDn move the values cursor over the run (plot/value_cursor.h) meanwhile, and B
// switches the bands (commands/uncertainty.h) and draws the plot again, or without
// uncertain constants says in a note that U marks them. K switches the key line of the
// curves (plot/curve_key.h) and draws the plot again; A sets scale Y to the largest that
// holds every drawn curve (plot/fit_scale.h) and draws the plot again at it. With bands
// on, every plot makes them before it opens its window (a key stops that, the plot then
// drawn without them) and draws them under its curves (plot/band_curves.h).
// The key that stopped a run is read first: an Esc with no command before it to go back
// to only stopped the run, and the plot waits on; any other key is read as the wait reads it.
uint8_t FinishPlot(const ResultPlot& plot, ProgramState& program);
