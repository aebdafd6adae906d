#pragma once
// The eight curves listed as the legend (F5) shows them, for every window that lets the
// user pick among them: line i (1..8) of a list at (left, top) lies at y = top + 13 i,
// with a thick sample line of the curve's colour from left + 12 to left + 42 and the
// curve's name in the 8 x 8 bitmap font at (left + 50, y - 4); a small arrow points at a
// line from the left.

#include <cstdint>

#include "plot/plot_settings.h"

struct CurveList {
    int left = 0, top = 0;  // client-area coordinates of the list's corner
};

constexpr int CurveLineSpacing = 13;
int CurveLineY(const CurveList& list, int curve);  // the y of line `curve`, 1..8

// The samples, thick; a curve that is not `shown` takes `bodyColour` and vanishes. The
// line style is left thick.
void DrawCurveSamples(const CurveList& list, const CurveSelection& shown, uint8_t bodyColour);
void DrawCurveNames(const CurveList& list, uint8_t colour);
// The arrow from (x, y) to its tip at (x + 8, y), thin, in `colour`; the line style in
// force before is put back.
void DrawLineArrow(int x, int y, uint8_t colour);
