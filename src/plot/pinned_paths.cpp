/*
 * Traces each pin of the plotted ethnos as a path of one curve against another, row by row,
 * through a clipped viewport that is put back afterwards. A new pen for each pin keeps the paths
 * apart, and a row lacking either value breaks the path.
 */
#include "plot/pinned_paths.h"

#include "platform/framebuffer/surface.h"
#include "plot/result_window.h"
#include "simulation/run_history.h"

void DrawPinnedPaths(const std::vector<PinnedRun>& pins, int ethnos, int xCurve, int yCurve,
                     const PhaseMapping& mapping, uint8_t colour) {
    // The area as the viewport, clipped, so that a pin beyond the axes stops at its edge.
    const Viewport kept = GetViewport();
    SetViewport(PlotClientX + mapping.left, PlotClientY + mapping.top, PlotClientX + mapping.right,
                PlotClientY + mapping.bottom, true);
    const int width = mapping.right - mapping.left, height = mapping.bottom - mapping.top;
    for (size_t p = 0; p < pins.size(); ++p) {
        if (!PinShownOn(pins[p], static_cast<uint8_t>(ethnos))) continue;
        const RunHistory& history = pins[p].history;
        PinPen pen{static_cast<int>(p + 1), colour};
        for (size_t row = 0; row < RowCount(history); ++row) {
            double x = 0, y = 0;
            if (!HistoryValue(history, row, xCurve, ethnos, x) || !HistoryValue(history, row, yCurve, ethnos, y)) {
                LiftPinPen(pen);
                continue;
            }
            // Rows grow downwards, so the vertical position is taken from the height: 30 in an
            // area 200 high lands on row 170.
            PinPenTo(pen, AxisPosition(mapping.x, width, x), height - AxisPosition(mapping.y, height, y));
        }
    }
    SetViewport(kept.left, kept.top, kept.right, kept.bottom, kept.clip);
}
