#include "plot/pinned_curves.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"

namespace {

constexpr int IntensityCurve = 8;
// Each pin's pattern, one character a point along its line ('x' drawn), repeated. Pin 1
// keeps the dots of the single pin before there were four; the others differ in the
// length of their dashes and gaps, so that any two tell apart where they cross.
constexpr std::string_view PinPatterns[MostPinnedRuns] = {"xx..", "xxxxxx...", "x..", "xxxxxx..x.."};

// The pinned curve's variable and ethnos, with the pen that draws it.
struct PinnedCurve {
    int variable = 0, ethnos = 0;
    PinPen pen;
};

// The curves of one shown pin that the plot shows, in the plot's order: the Pass.
// intensity first, so that the seven variables cover it.
void AddChosenCurves(std::vector<PinnedCurve>& curves, int pin, const RunHistory& history,
                     const CurveSelection& curveFlags) {
    const auto add = [&](int variable, int ethnos, uint8_t colour) {
        curves.push_back({variable, ethnos, PinPen{pin, colour}});
    };
    if (history.EthnosSelector == AllEthnosesSelector) {
        for (int k = 1; k <= history.m; ++k) add(IntensityCurve, k, EthnosColour(k));
        return;
    }
    if (curveFlags[IntensityCurve]) add(IntensityCurve, history.EthnosSelector, CurveColour(IntensityCurve));
    for (int v = 1; v < IntensityCurve; ++v) {
        if (curveFlags[v]) add(v, history.EthnosSelector, CurveColour(v));
    }
}

// Every point of the line from the pen's point to (x, y) but the first, nearest to the
// straight line, in the pen's pattern: `put` draws one.
template <typename Put>
void WalkTo(PinPen& pen, int x, int y, int pointLength, Put put) {
    if (!pen.down) {
        if (PinPatternHasDot(pen.pin, pen.step / pointLength)) put(x, y);
        ++pen.step;
        pen.x = x, pen.y = y, pen.down = true;
        return;
    }
    const long dx = long{x} - pen.x, dy = long{y} - pen.y;
    const long span = std::max(std::labs(dx), std::labs(dy));
    for (long k = 1; k <= span; ++k) {
        const long px = pen.x + (2 * k * dx + (dx < 0 ? -span : span)) / (2 * span);
        const long py = pen.y + (2 * k * dy + (dy < 0 ? -span : span)) / (2 * span);
        if (PinPatternHasDot(pen.pin, pen.step / pointLength)) put(static_cast<int>(px), static_cast<int>(py));
        ++pen.step;
    }
    pen.x = x, pen.y = y;
}

// Whether a line from the pen's point to (x, y) passes wholly on one side outside the box.
bool OutsideTogether(const PinPen& pen, int x, int y, int left, int top, int right, int bottom) {
    return (pen.x < left && x < left) || (pen.x > right && x > right) || (pen.y < top && y < top) ||
           (pen.y > bottom && y > bottom);
}

// The rows of the shown pins, all their curves at once: `columnOf` maps a row's t to x,
// `rowOf` a value to y, `moveTo` draws a pen there. Most rows of a run lie a pixel or
// less apart, so a point where the pen stands already is passed over at once.
template <typename ColumnOf, typename RowOf, typename MoveTo>
void DrawShownPins(const std::vector<PinnedRun>& pins, uint8_t ethnosSelector, const CurveSelection& curveFlags,
                   int lastColumn, ColumnOf columnOf, RowOf rowOf, MoveTo moveTo) {
    for (size_t p = 0; p < pins.size(); ++p) {
        if (!PinShownOn(pins[p], ethnosSelector)) continue;
        const RunHistory& history = pins[p].history;
        std::vector<PinnedCurve> curves;
        AddChosenCurves(curves, static_cast<int>(p + 1), history, curveFlags);
        for (size_t row = 0; row < RowCount(history); ++row) {
            const int x = columnOf(history.Times[row]);
            for (PinnedCurve& curve : curves) {
                double value = 0;
                if (!HistoryValue(history, row, curve.variable, curve.ethnos, value)) {
                    LiftPinPen(curve.pen);  // no value (the intensity's reference is 0): a gap
                    continue;
                }
                const int y = rowOf(value);
                if (curve.pen.down && x == curve.pen.x && y == curve.pen.y) continue;
                moveTo(curve.pen, x, y);
            }
            if (x > lastColumn) break;  // the rest lies right of the window
        }
    }
}

}  // namespace

bool PinShownOn(const PinnedRun& pin, uint8_t ethnosSelector) { return pin.history.EthnosSelector == ethnosSelector; }

std::string PinsNotShownNote(const std::vector<PinnedRun>& pins, uint8_t ethnosSelector) {
    std::vector<size_t> hidden;
    for (size_t p = 0; p < pins.size(); ++p) {
        if (!PinShownOn(pins[p], ethnosSelector)) hidden.push_back(p);
    }
    if (hidden.empty()) return {};
    const uint8_t selector = pins[hidden[0]].history.EthnosSelector;
    bool oneKind = true;
    for (size_t p : hidden) oneKind = oneKind && pins[p].history.EthnosSelector == selector;
    std::string kind = "other plots";
    if (oneKind) {
        kind = PlotTitleFor(selector);
        kind[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
    }
    // The numbers only where there are pins to tell apart.
    std::string note = hidden.size() > 1 ? "pins" : "pin";
    for (size_t i = 0; i < hidden.size() && pins.size() > 1; ++i) {
        note.append(i == 0 ? " " : ", ").append(std::to_string(hidden[i] + 1));
    }
    return note.append(" of ").append(kind).append(" not shown here");
}

bool PinPatternHasDot(int pin, long step) {
    const std::string_view pattern = PinPatterns[static_cast<size_t>(std::clamp(pin, 1, int{MostPinnedRuns}) - 1)];
    return pattern[static_cast<size_t>(step % static_cast<long>(pattern.size()))] == 'x';
}

void PinPenTo(PinPen& pen, int x, int y) {
    // A line wholly off the client area is not walked: a curve that runs off the scale
    // would otherwise walk up to 65536 points a row.
    if (pen.down && OutsideTogether(pen, x, y, -1, -1, PlotSpanPx + 1, PlotWindowHeight + 1)) {
        pen.x = x, pen.y = y;
        return;
    }
    WalkTo(pen, x, y, 1, [&](int px, int py) { PutPixel(px, py, pen.colour); });
}

void PinPenToOnPage(PrinterPage& page, PinPen& pen, int x, int y) {
    if (pen.down && OutsideTogether(pen, x, y, -1, -1, PageWindowWidth(page) + 1, PageWindowHeight(page) + 1)) {
        pen.x = x, pen.y = y;
        return;
    }
    WalkTo(pen, x, y, PageDotsPerPatternPoint, [&](int px, int py) {
        if (px >= 0 && py >= 0 && px <= PageWindowWidth(page) && py <= PageWindowHeight(page)) {
            PutPagePixel(page, static_cast<int16_t>(px), static_cast<int16_t>(py), 1);
        }
    });
}

void DrawPinnedCurves(const ResultPlot& plot, const std::vector<PinnedRun>& pins, const CurveSelection& curveFlags) {
    DrawShownPins(
        pins, plot.EthnosSelector, curveFlags, PlotSpanPx, [&](double t) { return PlotColumnOf(t, plot.TimeScale); },
        [&](double value) { return PlotRowOf(value * plot.PixelsPerUnit); },
        [](PinPen& pen, int x, int y) { PinPenTo(pen, x, y); });
}

void DrawPinnedCurvesOnPage(PrinterPage& page, const ResultPlot& plot, const std::vector<PinnedRun>& pins,
                            const CurveSelection& curveFlags) {
    DrawShownPins(
        pins, plot.EthnosSelector, curveFlags, plot.PageWindowW, [&](double t) { return PlotPageColumnOf(plot, t); },
        [&](double value) { return PlotPageRowOf(plot, value * plot.PageDotsPerUnit); },
        [&](PinPen& pen, int x, int y) { PinPenToOnPage(page, pen, x, y); });
}
