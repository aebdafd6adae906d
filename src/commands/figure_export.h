#pragma once
// E in the wait of a plot or a phase plot: the figure to take away, into the first free
// number N of the current folder's ethnosim-figure-N series, each file written whole and
// never over one:
//  - ethnosim-figure-N.png: the plot's window as the screen shows it, every pixel a
//    square of 2 x 2 (1210 x 786), and ethnosim-figure-N@4x.png of 4 x 4 (2420 x 1572);
//  - ethnosim-figure-N.svg: the plot drawn as vectors from the run (plot/figure_svg.h).
// A note at the bottom of the screen names the files, or says why none was written,
// until the next key takes it away.

#include <string>

#include "commands/program_state.h"
#include "plot/figure_svg.h"
#include "plot/result_plot.h"
#include "toolkit/screen_note.h"

constexpr const char* FigureExportStem = "ethnosim-figure";

// The result plot `plot` of the program's last run, with the runs pinned under it.
ScreenNote ExportResultFigure(ProgramState& program, const ResultPlot& plot);
// The phase plot of `view` as the screen shows it.
ScreenNote ExportPhaseFigure(ScreenState& screen, const PhaseFigureView& view);
