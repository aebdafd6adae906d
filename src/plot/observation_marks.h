#pragma once
// The observations (--data, batch/observations.h) on a plot: each observed value of a
// drawn curve as a mark at its (t, value), in the curve's colour, drawn after the run's
// curves so that they stay visible over them. The plot of one ethnos marks the columns of
// that ethnos whose curves it draws (P..L by the curve flags, I by the Pass. intensity's);
// "All the ethnoses" marks the I column of each ethnos 1..m, in that ethnos's colour, as
// it draws their curves. t and the value map as the plot maps its curves
// (plot/result_plot.h); an observation past the plot's span lies right of the window.
//
// SCREEN: a cross (x) of 5 x 5 pixels centred on the mapped pixel, clipped to the client area.
// PAGE: the outline of a square of 5 x 5 dots centred on the mapped dot, clipped to the
// page window's dots (1..W, 1..H).

#include <cstdint>
#include <optional>

#include "batch/observations.h"
#include "plot/plot_settings.h"
#include "plot/result_plot.h"
#include "printing/printer_page.h"

void DrawObservationMarks(const ResultPlot& plot, PrinterPage& page, const Observations& data,
                          const CurveSelection& curveFlags, int m);
// The observation of variable v (8: the Pass. intensity) of `ethnos` whose time maps to
// client column `column` of a plot over `timeScale` (the first such row with a value),
// for the values cursor; none where no row maps there or the column was not observed.
std::optional<double> ObservationAtColumn(const Observations& data, uint16_t timeScale, int column, int variable,
                                          int ethnos);
