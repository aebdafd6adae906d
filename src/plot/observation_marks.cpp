/*
 * Puts observed values onto a result plot, each on the screen and on the printer page in the same
 * pass, and finds the one at a given screen column. Both jobs rest on a column's place number,
 * which counts from 0 through eight variables per ethnos: MarkColour splits it into ethnos and
 * variable, ObservationAtColumn builds it from them. A column that gets no colour is passed over
 * for screen and page alike. Nothing is kept between calls.
 */
#include "plot/observation_marks.h"

#include <cmath>
#include <cstddef>

#include "model/model_data.h"
#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"
#include "plot/result_window.h"

namespace {

constexpr int IntensityCurve = 8;
constexpr int ColumnsPerEthnos = 8;  // the CSV's places: P S M O T C L I of each ethnos
constexpr int MarkReach = 2;         // a mark spans 2 on either side of its centre: 5 x 5
constexpr int PlotClientBottom = PlotWindowHeight;

// The colour a plot draws data column `place` in, or none where it does not draw its curve.
std::optional<uint8_t> MarkColour(const ResultPlot& plot, const CurveSelection& curveFlags, int m, int place) {
    // Place 10, for example, is ethnos 10 / 8 + 1 = 2 and variable 10 % 8 + 1 = 3; both count from
    // 1, as the curve flags and the selector do.
    const int ethnos = place / ColumnsPerEthnos + 1, variable = place % ColumnsPerEthnos + 1;
    if (plot.EthnosSelector == AllEthnosesSelector) {
        // The curve flags are not asked here, and a data column of an ethnos beyond m gets no
        // mark.
        if (variable != IntensityCurve || ethnos > m) return std::nullopt;
        return EthnosColour(ethnos);
    }
    if (ethnos != plot.EthnosSelector || !curveFlags[variable]) return std::nullopt;
    return CurveColour(variable);
}

// Each row sets one pixel on either diagonal; they meet at the centre. Clipping goes pixel by
// pixel, so a mark near the border keeps the part that lies inside.
void DrawScreenCross(int x, int y, uint8_t colour) {
    for (int d = -MarkReach; d <= MarkReach; ++d) {
        for (const int px : {x + d, x - d}) {
            if (px >= 0 && px <= PlotSpanPx && y + d >= 0 && y + d <= PlotClientBottom) PutPixel(px, y + d, colour);
        }
    }
}

// The page window keeps no dot of its row 0 or its column 0 (printing/printer_page.h).
void DrawPageSquare(PrinterPage& page, const ResultPlot& plot, int x, int y) {
    for (int dy = -MarkReach; dy <= MarkReach; ++dy) {
        for (int dx = -MarkReach; dx <= MarkReach; ++dx) {
            const bool edge = dx == -MarkReach || dx == MarkReach || dy == -MarkReach || dy == MarkReach;
            const int px = x + dx, py = y + dy;
            if (!edge || px < 1 || px > plot.PageWindowW || py < 1 || py > plot.PageWindowH) continue;
            PutPagePixel(page, static_cast<int16_t>(px), static_cast<int16_t>(py), 1);
        }
    }
}

}  // namespace

void DrawObservationMarks(const ResultPlot& plot, PrinterPage& page, const Observations& data,
                          const CurveSelection& curveFlags, int m) {
    for (size_t c = 0; c < data.columns.size(); ++c) {
        const std::optional<uint8_t> colour = MarkColour(plot, curveFlags, m, data.columns[c]);
        if (!colour) continue;
        for (size_t row = 0; row < data.times.size(); ++row) {
            const double value = ObservedValue(data, row, c), t = data.times[row];
            // A value that is not finite has no row to map to, so it is dropped before either mark
            // is drawn.
            if (!std::isfinite(value)) continue;
            DrawScreenCross(PlotColumnOf(t, plot.TimeScale), PlotRowOf(value * plot.PixelsPerUnit), *colour);
            DrawPageSquare(page, plot, PlotPageColumnOf(plot, t), PlotPageRowOf(plot, value * plot.PageDotsPerUnit));
        }
    }
}

std::optional<double> ObservationAtColumn(const Observations& data, uint16_t timeScale, int column, int variable,
                                          int ethnos) {
    // The inverse of MarkColour's split: ethnos 2, variable 3 gives 1 * 8 + 3 - 1 = 10.
    const int place = (ethnos - 1) * ColumnsPerEthnos + variable - 1;
    for (size_t c = 0; c < data.columns.size(); ++c) {
        if (data.columns[c] != place) continue;
        for (size_t row = 0; row < data.times.size(); ++row) {
            const double value = ObservedValue(data, row, c);
            // Several times can round to one column; the first finite value in row order wins, and
            // a missing one lets the search go on.
            if (PlotColumnOf(data.times[row], timeScale) == column && std::isfinite(value)) return value;
        }
    }
    return std::nullopt;
}
