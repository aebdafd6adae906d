#pragma once
// The pinned run under a plot (F12): its curves drawn dotted (2 on, 2 off) in their own
// colours over the grids and before the run, on the screen only, never into the page.
// It is drawn on the plot's axes whatever its own span was (its t mapped with the plot's
// TimeScale), with the plot's curve flags for its ethnos, or for a pinned "All the
// ethnoses" run the Pass. intensity of each of its ethnoses, in the ethnoses' colours.

#include "plot/plot_settings.h"
#include "plot/result_plot.h"
#include "simulation/run_history.h"

void DrawPinnedCurves(const ResultPlot& plot, const RunHistory& pinned, const CurveSelection& curveFlags);
