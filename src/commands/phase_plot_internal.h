#pragma once
// The steps of the phase plot that the tests check on their own: where a point lands.

#include "plot/phase_axes.h"
#include "printing/printer_page.h"
#include "simulation/run_history.h"

// The pixel of the result window's client area, and the absolute dot of `page`, where
// the phase plot of curve `yCurve` against `xCurve` (1..8) of `ethnos` over the run
// `history` puts the values (x, y).
PlotPoint PhasePlotPixel(const RunHistory& history, int ethnos, int xCurve, int yCurve, double x, double y);
PlotPoint PhasePageDot(const PrinterPage& page, const RunHistory& history, int ethnos, int xCurve, int yCurve, double x,
                       double y);
