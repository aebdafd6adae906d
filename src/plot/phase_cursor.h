#pragma once
// The cursor of the phase plot's command wait: a cross on the path at one time of the
// run, and a line of text below the plot's area with t and the values of the two curves
// at that time, in the curves' colours ("t 600  P 0.51  S 2.3", the numbers of the run's
// rows, not pixels read back). A row where a curve has no value shows "-" for it, and no
// cross. The cursor keeps the pixels it covers, so moving or removing it leaves the plot
// as it was drawn.
//
// KEYS, as the result plot's cursor: the span is 600 steps of time; Left and Right move
// the cursor one step along the path, PgUp and PgDn 60 steps (a tenth), Home and End to
// the ends. The first of them puts it in the middle of the span (Home and End at their
// ends); it never passes the run's last row, so a run stopped early is read only where
// it has values. Step k reads the row of time k / 600 x TimeScale (simulation/run_history.h
// RowAtTime).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "plot/phase_axes.h"
#include "simulation/run_history.h"

// What the cursor reads and where it draws, in the result window's client area.
struct PhaseCursorView {
    const RunHistory* history = nullptr;
    int ethnos = 1;
    PhaseCurves curves;
    std::function<PlotPoint(double x, double y)> pixelOf;  // where the plot draws the values (x, y)
    int textLeft = 0, textTop = 0;                         // the text line's top left corner
};

struct PhaseCursor {
    bool shown = false;
    int step = 0;                  // 0..600 over the span
    std::vector<uint8_t> covered;  // the client area's pixels before the cursor was drawn
};

// The text line at `step`: "t 600  P 0.51  S 2.3" in three pieces, each with its colour.
struct PhaseCursorPiece {
    std::string text;
    uint8_t colour = 0;
};
std::vector<PhaseCursorPiece> PhaseCursorTexts(const PhaseCursorView& view, int step);
// A cursor key moves (or starts) the cursor and returns true; any other key takes the
// cursor away and returns false, for the wait to read it as usual.
bool TakePhaseCursorKey(PhaseCursor& cursor, const PhaseCursorView& view, CommandKey key);
