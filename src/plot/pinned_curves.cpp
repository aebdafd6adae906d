#include "plot/pinned_curves.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/model_data.h"
#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"

namespace {

constexpr int IntensityCurve = 8;
// The dotted pattern starts afresh with every line, so a curve drawn from row to row
// (a pixel or less apart) would look solid. Its points are joined instead into lines
// at least this many pixels long: 4 is one period of the pattern, which then runs on
// unbroken from line to line, and the curve is never more than a few pixels off.
constexpr int MinLinePx = 4;

// One pinned curve: a variable of an ethnos, and where its dotted polyline has got to.
struct PinnedCurve {
    int variable = 0, ethnos = 0;
    uint8_t colour = 0;
    bool started = false;  // the line has a point to go on from
    bool pending = false;  // a point not yet reached by a line
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
};

void DrawPendingLine(PinnedCurve& curve) {
    if (!curve.pending) return;
    SetColour(curve.colour);
    DrawLine(curve.fromX, curve.fromY, curve.toX, curve.toY);
    curve.fromX = curve.toX, curve.fromY = curve.toY;
    curve.pending = false;
}

void AddPoint(PinnedCurve& curve, int x, int y) {
    if (!curve.started) {
        curve.fromX = x, curve.fromY = y;
        curve.started = true;
        return;
    }
    curve.toX = x, curve.toY = y;
    curve.pending = true;
    if (std::max(std::abs(x - curve.fromX), std::abs(y - curve.fromY)) >= MinLinePx) DrawPendingLine(curve);
}

// The curves of the pinned run that the plot shows, in the plot's order: the Pass.
// intensity first, so the seven variables cover it.
std::vector<PinnedCurve> ChosenCurves(const RunHistory& pinned, const CurveSelection& curveFlags) {
    std::vector<PinnedCurve> curves;
    if (pinned.EthnosSelector == AllEthnosesSelector) {
        for (int k = 1; k <= pinned.m; ++k) curves.push_back({IntensityCurve, k, EthnosColour(k)});
        return curves;
    }
    if (curveFlags[IntensityCurve]) {
        curves.push_back({IntensityCurve, pinned.EthnosSelector, CurveColour(IntensityCurve)});
    }
    for (int v = 1; v < IntensityCurve; ++v) {
        if (curveFlags[v]) curves.push_back({v, pinned.EthnosSelector, CurveColour(v)});
    }
    return curves;
}

}  // namespace

void DrawPinnedCurves(const ResultPlot& plot, const RunHistory& pinned, const CurveSelection& curveFlags) {
    std::vector<PinnedCurve> curves = ChosenCurves(pinned, curveFlags);
    SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
    // Row by row, all the curves at once: the history is read once, in its order.
    for (size_t row = 0; row < RowCount(pinned); ++row) {
        const int x = PlotColumnOf(pinned.Times[row], plot.TimeScale);
        for (PinnedCurve& curve : curves) {
            double value = 0;
            if (HistoryValue(pinned, row, curve.variable, curve.ethnos, value)) {
                AddPoint(curve, x, PlotRowOf(value * plot.PixelsPerUnit));
            } else {
                // No value (the intensity's reference is 0): the curve has a gap here.
                DrawPendingLine(curve);
                curve.started = false;
            }
        }
        if (x > PlotSpanPx) break;  // the rest lies right of the window
    }
    for (PinnedCurve& curve : curves) DrawPendingLine(curve);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
}
