#include "plot/fit_scale.h"

#include <algorithm>
#include <cmath>

#include "plot/result_window.h"

namespace {

constexpr int IntensityVariable = 8;

// The lowest and highest drawn value, 0 included (the plot's curves rise from it).
struct ValueRange {
    double low = 0, high = 0;
    void Take(double value) {
        if (!std::isfinite(value)) return;
        low = std::min(low, value);
        high = std::max(high, value);
    }
};

void TakeDrawnValues(const RunHistory& history, const CurveSelection& curveFlags, double lastTime, ValueRange& range) {
    for (size_t row = 0; row < RowCount(history); ++row) {
        if (history.Times[row] > lastTime) break;
        double value = 0;
        if (history.EthnosSelector == AllEthnosesSelector) {
            for (int k = 1; k <= history.m; ++k) {
                if (HistoryValue(history, row, IntensityVariable, k, value)) range.Take(value);
            }
            continue;
        }
        for (int v = 1; v <= CurveCount; ++v) {
            if (curveFlags[v] && HistoryValue(history, row, v, history.EthnosSelector, value)) range.Take(value);
        }
    }
}

// Whether both ends of the range land on rows 0..370 at scale Y, as the plot maps them.
bool Fits(const ValueRange& range, uint16_t yScale) {
    const double perUnit = static_cast<double>(yScale) / 5;
    return PlotRowOf(range.high * perUnit) >= 0 && PlotRowOf(range.low * perUnit) <= PlotWindowHeight;
}

}  // namespace

std::optional<uint16_t> FittingYScale(const RunHistory& run, const CurveSelection& curveFlags,
                                      const std::vector<const RunHistory*>& pinned) {
    ValueRange range;
    TakeDrawnValues(run, curveFlags, INFINITY, range);
    for (const RunHistory* pin : pinned) TakeDrawnValues(*pin, curveFlags, run.TimeScale, range);
    if (range.low == 0 && range.high == 0) return std::nullopt;
    // A larger scale only moves every value further from the zero line: the largest
    // that fits is found by halving the range of scales.
    if (!Fits(range, 1)) return 1;
    if (Fits(range, LargestYScale)) return LargestYScale;
    uint32_t fits = 1, fails = LargestYScale;
    while (fails - fits > 1) {
        const uint32_t middle = (fits + fails) / 2;
        (Fits(range, static_cast<uint16_t>(middle)) ? fits : fails) = middle;
    }
    return static_cast<uint16_t>(fits);
}
