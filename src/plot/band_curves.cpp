/*
 * Turns a table of band levels into dithered areas, once for the screen and once for the printer
 * page. DrawBandCurves walks the held columns in DrawingOrder and builds two BandTargets for each,
 * which carry the mapping, clipping and pattern of their surface. DrawColumnBands reads the rows
 * through such a target without knowing which surface it serves, merges neighbouring rows that
 * fall on one x, and passes the spans to the target's fill. Nothing is kept from one table column
 * to the next.
 */
#include "plot/band_curves.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"
#include "plot/result_window.h"

namespace {

constexpr int IntensityCurve = 8;
constexpr int ColumnsPerEthnos = 8;
constexpr size_t BandLevels = 4;  // 5, 25, 75, 95
constexpr size_t Low = 0, InnerLow = 1, InnerHigh = 2, High = 3;
constexpr int PlotClientBottom = PlotWindowHeight;

// The rows a band covers in one column, both included; empty while top > bottom.
struct BandSpan {
    // The inverted default marks an empty span, which Add has to recognise before it widens
    // anything.
    int top = 1, bottom = 0;
    void Add(int a, int b) {
        // The first pair seeds the span; otherwise the default top of 1 would stretch it towards
        // the top edge. Add(200, 150) on an empty span gives 150..200, so a and b may come in
        // either order.
        if (top > bottom) top = a, bottom = a;
        top = std::min({top, a, b});
        bottom = std::max({bottom, a, b});
    }
    bool Empty() const { return top > bottom; }
};

struct ColumnSpans {
    BandSpan outer, inner;
};

// A way of mapping the table onto a surface: its column of a t, its row of a value, and
// what a column's spans become.
struct BandTarget {
    std::function<int(double t)> columnOf;
    std::function<int(double value)> rowOf;
    std::function<void(int x, const ColumnSpans& spans)> fill;
};

// The held columns in drawing order: the intensity's first.
std::vector<size_t> DrawingOrder(const BandTable& bands) {
    std::vector<size_t> order;
    // The order holds indexes c into bands.columns, not the places stored there. Places 7, 15 and
    // 23 are intensities, as each leaves 7 modulo 8.
    for (size_t c = 0; c < bands.columns.size(); ++c)
        if (bands.columns[c] % ColumnsPerEthnos == IntensityCurve - 1) order.push_back(c);
    for (size_t c = 0; c < bands.columns.size(); ++c)
        if (bands.columns[c] % ColumnsPerEthnos != IntensityCurve - 1) order.push_back(c);
    return order;
}

// One held column of the table, row by row, each surface column's spans handed on once
// its rows are all read.
void DrawColumnBands(const BandTable& bands, size_t column, const BandTarget& target) {
    ColumnSpans spans;
    int x = 0;
    bool started = false;
    for (size_t row = 0; row < bands.times.size(); ++row) {
        const int rowX = target.columnOf(bands.times[row]);
        // Rows merge only while those of one x are adjacent: columns 10, 10, 11 give one fill of
        // 10 here and one of 11 after the loop.
        if (started && rowX != x) {
            target.fill(x, spans);
            spans = ColumnSpans{};
        }
        x = rowX, started = true;
        double level[BandLevels];
        bool valued = true;
        for (size_t k = 0; k < BandLevels; ++k) {
            level[k] = BandValue(bands, row, column, k);
            valued = valued && std::isfinite(level[k]);
        }
        // One missing level drops the whole row before rowOf can see a NaN. As x has already moved
        // on, a column without a valued row is still handed over, with empty spans that
        // FillPattern skips.
        if (!valued) continue;
        spans.outer.Add(target.rowOf(level[Low]), target.rowOf(level[High]));
        spans.inner.Add(target.rowOf(level[InnerLow]), target.rowOf(level[InnerHigh]));
    }
    // The last column has no later row to trigger its fill.
    if (started) target.fill(x, spans);
}

uint8_t BandColour(const ResultPlot& plot, int placeInRow) {
    // Place 15, for example, is ethnos 15 / 8 + 1 = 2 and curve 15 % 8 + 1 = 8.
    if (plot.EthnosSelector == AllEthnosesSelector) return EthnosColour(placeInRow / ColumnsPerEthnos + 1);
    return CurveColour(placeInRow % ColumnsPerEthnos + 1);
}

// Fills the pattern's pixels of rows top..bottom of column x, limited to rows 0..last.
template <typename Put>
void FillPattern(int x, BandSpan span, int last, bool inner, bool (*dither)(int, int, bool), Put put) {
    if (span.Empty()) return;
    // Clipping the loop's bounds, not each pixel, keeps the work within the surface's height
    // however far the values reach outside.
    for (int y = std::max(span.top, 0); y <= std::min(span.bottom, last); ++y)
        if (dither(x, y, inner)) put(x, y);
}

}  // namespace

bool BandScreenDither(int x, int y, bool inner) {
    // The checkerboard contains the outer pattern's even-even pixels, so an inner band laid over
    // its outer one in the same colour stays regular.
    if (inner) return (x + y) % 2 == 0;
    return x % 2 == 0 && y % 2 == 0;
}

bool BandPageDither(int x, int y, bool inner) {
    if (inner) return x % 2 == 0 && y % 2 == 0;
    return x % 4 == 0 && y % 4 == 0;
}

void DrawBandCurves(const ResultPlot& plot, PrinterPage& page, const BandTable& bands) {
    // The level array and its indexes are fixed at four, so a table with another count draws
    // nothing.
    if (bands.levelCount != BandLevels) return;
    for (const size_t column : DrawingOrder(bands)) {
        const uint8_t colour = BandColour(plot, bands.columns[column]);
        const BandTarget screen{[&](double t) { return PlotColumnOf(t, plot.TimeScale); },
                                [&](double value) { return PlotRowOf(value * plot.PixelsPerUnit); },
                                [&](int x, const ColumnSpans& spans) {
                                    // FillPattern limits rows only, so columns outside
                                    // 0..PlotSpanPx are dropped here.
                                    if (x < 0 || x > PlotSpanPx) return;
                                    const auto put = [&](int px, int py) { PutPixel(px, py, colour); };
                                    FillPattern(x, spans.outer, PlotClientBottom, false, BandScreenDither, put);
                                    FillPattern(x, spans.inner, PlotClientBottom, true, BandScreenDither, put);
                                }};
        DrawColumnBands(bands, column, screen);
        const BandTarget paper{[&](double t) { return PlotPageColumnOf(plot, t); },
                               [&](double value) { return PlotPageRowOf(plot, value * plot.PageDotsPerUnit); },
                               [&](int x, const ColumnSpans& spans) {
                                   if (x < 0 || x > plot.PageWindowW) return;
                                   const auto put = [&](int px, int py) {
                                       PutPagePixel(page, static_cast<int16_t>(px), static_cast<int16_t>(py), 1);
                                   };
                                   FillPattern(x, spans.outer, plot.PageWindowH, false, BandPageDither, put);
                                   FillPattern(x, spans.inner, plot.PageWindowH, true, BandPageDither, put);
                               }};
        DrawColumnBands(bands, column, paper);
    }
}
