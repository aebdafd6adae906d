#pragma once
// A result plot as a vector figure (SVG) to take away: drawn from the run's history and
// the plot's settings, not from the screen's pixels, so that its curves stay sharp at any
// size. It keeps the screen's look: the window's body, frame and title, the dotted grids
// and the time and value labels where the plot puts them, every curve in its screen
// colour (the palette's RGB), and under the window a key line of the drawn curves' names.
//  - Units are the screen's pixels of the window's box, (0, 0) its top-left corner;
//    the figure is drawn at twice that size (`width` and `height`), the client area
//    clipped as on the screen.
//  - Each curve is a polyline of the run's rows (t mapped with the plot's TimeScale, a
//    value with its pixels per unit), broken where the Pass. intensity has no value; the
//    runs pinned under the plot are dashed polylines of the same curves, under the run's.
//  - Texts are SVG text, numbers written in the C locale whatever the program's.
//  - Valid XML whatever the titles hold: the XML characters escaped, a byte that is no
//    printable ASCII shown as '?'.

#include <cstdint>
#include <string>
#include <vector>

#include "plot/plot_settings.h"
#include "simulation/run_history.h"

struct FigureView {
    const RunHistory* run = nullptr;      // the plot's run (its EthnosSelector: the curves' ethnos, 0 all)
    std::vector<const RunHistory*> pins;  // the runs pinned under it, drawn dashed
    CurveSelection curveFlags{};          // the curves drawn of one ethnos
    uint16_t timeScale = 1;               // the plot's span
    double pixelsPerUnit = 0;             // screen pixels per unit of a value
    std::string title;                    // the window's title, "Result: ..."
    std::string endNote;                  // why the curves end ("Overflow at t = 117.6"); empty: none
};

std::string ResultFigureSvg(const FigureView& view);

// A phase plot as the same kind of figure: curve `yCurve` against `xCurve` (1..8) of
// `ethnos` over the run, on the axes the phase plot finds for it (plot/phase_axes.h) in
// its area (x 66..590, y 14..340 of the client area), the path in the Y curve's colour,
// broken where a value is missing, t = 0 a filled square and the end a square ring, the
// axes' curves named beside them.
struct PhaseFigureView {
    const RunHistory* run = nullptr;
    int ethnos = 1;
    int xCurve = 1, yCurve = 2;
    std::string title;  // the window's title, "Phase plot: S against P, ..."
};
std::string PhaseFigureSvg(const PhaseFigureView& view);
