#pragma once
// The bands of a batch under a plot (B, commands/uncertainty.h): for each column of the
// table, the 5-95 % band and the 25-75 % band of its curve, drawn over the grids and
// before the run's curves, on the screen and into the page. The table's levels are 5, 25,
// 75 and 95 in that order; each column's curve is variable v of ethnos e (place
// (e - 1) 8 + v - 1 of the CSV's curve columns, v = 8 the Pass. intensity).
//
// SCREEN: in the colour of the curve (under "All the ethnoses" of ethnos e, as the plot
// draws its curves); every screen column x gets the rows of the table whose t maps to x
// (result_window.h), and between the highest and the lowest value of its levels there
// the band's pattern, both ends included, clipped to the client area:
//  - 5-95 %: a sparse dither, the pixels of even x and even y (client coordinates);
//  - 25-75 %: a dense dither, the pixels of even x + y (a checkerboard).
// PAGE: the same per page column, t mapped as the plot maps it onto the page window;
//  - 5-95 %: the dots of x and y both multiples of 4;
//  - 25-75 %: the dots of x and y both even.
// The Pass. intensity's band goes first, so that those of the variables lie over it.
// A level without a value (NaN: no run had one there) leaves that row out.

#include <cstddef>

#include "batch/band_table.h"
#include "plot/result_plot.h"
#include "printing/printer_page.h"

void DrawBandCurves(const ResultPlot& plot, PrinterPage& page, const BandTable& bands);
// Whether client pixel (x, y) is drawn in a band of 5-95 % (outer) or of 25-75 %.
bool BandScreenDither(int x, int y, bool inner);
bool BandPageDither(int x, int y, bool inner);  // the same for page dot (x, y)
