#include "commands/pinned_curves.h"

#include <algorithm>
#include <cstdlib>

#include "commands/curve_styles.h"
#include "model/model_data.h"
#include "platform/framebuffer/surface.h"

namespace {

constexpr int IntensityCurve = 8;
// The dotted pattern starts afresh with every line, so a curve drawn from row to row
// (a pixel or less apart) would look solid. Its points are joined instead into lines
// at least this many pixels long: 4 is one period of the pattern, which then runs on
// unbroken from line to line, and the curve is never more than a few pixels off.
constexpr int MinLinePx = 4;

// One variable of one ethnos of the pinned run, as a dotted polyline in `colour`.
void DrawPinnedCurve(const ResultPlot& plot, const RunHistory& pinned, int variable, int ethnos, uint8_t colour) {
    SetColour(colour);
    bool started = false, pending = false;
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    for (size_t row = 0; row < RowCount(pinned); ++row) {
        double value = 0;
        if (!HistoryValue(pinned, row, variable, ethnos, value)) {
            // No value (the intensity's reference is 0): the curve has a gap here.
            if (pending) DrawLine(fromX, fromY, toX, toY);
            started = pending = false;
            continue;
        }
        const int x = PlotColumnOf(pinned.Times[row], plot.TimeScale);
        const int y = PlotRowOf(value * plot.PixelsPerUnit);
        if (!started) {
            fromX = x, fromY = y;
            started = true;
            continue;
        }
        toX = x, toY = y;
        pending = true;
        if (std::max(std::abs(toX - fromX), std::abs(toY - fromY)) >= MinLinePx) {
            DrawLine(fromX, fromY, toX, toY);
            fromX = toX, fromY = toY;
            pending = false;
        }
        if (x > PlotSpanPx) break;  // the rest lies right of the window
    }
    if (pending) DrawLine(fromX, fromY, toX, toY);
}

}  // namespace

void DrawPinnedCurves(const ResultPlot& plot, const RunHistory& pinned, const CurveSelection& curveFlags) {
    SetLineStyle(LineStyle::Dotted, LineThickness::Thin);
    // In the plot's order: the Pass. intensity first, so the seven variables cover it.
    if (pinned.EthnosSelector == AllEthnosesSelector) {
        for (int k = 1; k <= pinned.m; ++k) DrawPinnedCurve(plot, pinned, IntensityCurve, k, CurveColour(k));
    } else {
        if (curveFlags[IntensityCurve]) {
            DrawPinnedCurve(plot, pinned, IntensityCurve, pinned.EthnosSelector, CurveColour(IntensityCurve));
        }
        for (int v = 1; v < IntensityCurve; ++v) {
            if (curveFlags[v]) DrawPinnedCurve(plot, pinned, v, pinned.EthnosSelector, CurveColour(v));
        }
    }
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
}
