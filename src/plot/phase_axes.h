#pragma once
// The axes of a phase plot: the range of values that each one shows, found from the
// values of the run, the step of its grid, and the place of a value along a drawing
// area, on the screen in pixels as on the printer page in dots.
//  - The range runs from the least to the most value with a margin of 5 % of its width
//    on either side; a flat range (one value only) spans a tenth of the value on either
//    side, 1 on either side of 0; no values at all give 0..1.
//  - Grid steps go 0.001, 0.002, 0.005, 0.01, ... (1-2-5 in every decade, as the result
//    plot's value steps): the first one at least a given number of pixels wide.

#include <cmath>
#include <limits>
#include <string>

struct PlotPoint {  // a pixel of the screen, or a dot of the page
    int x = 0, y = 0;
};

struct PhaseCurves {  // the curves 1..8 along the two axes, never the same one
    int x = 1, y = 2;
};

struct ValueSpan {  // the least and the most of the values seen so far
    double least = std::numeric_limits<double>::infinity();
    double most = -std::numeric_limits<double>::infinity();
};
void Widen(ValueSpan& span, double value);

struct PhaseAxis {
    double low = 0, high = 1;  // the values at the two ends of the axis, low < high
};
PhaseAxis AxisOver(const ValueSpan& span);

// The first step of 0.001, 0.002, 0.005, 0.01, ... at least `minGap` of `length`
// pixels (or dots) apart on `axis`.
double AxisGridStep(const PhaseAxis& axis, int length, int minGap);
// How far along an axis `length` long `value` lies: 0 at low, `length` at high,
// rounded, and limited to the 16-bit range for any value.
int AxisPosition(const PhaseAxis& axis, int length, double value);
// The values of the grid lines, `step` apart, on the axis: every multiple of `step`
// inside it, from low up, at most `limit` of them.
template <typename Action>
void ForEachGridValue(const PhaseAxis& axis, double step, int limit, Action action) {
    for (double k = std::ceil(axis.low / step); k * step <= axis.high && limit > 0; k += 1, --limit) {
        action(k * step);
    }
}
// RealToText, and a minus sign before a negative value; a value of a million or more
// (either sign) in three digits and a power of ten ("1.5e+06"), to fit beside the grid.
std::string AxisLabel(double value);
