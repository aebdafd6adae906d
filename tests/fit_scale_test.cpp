// The vertical scale that fits a plot's drawn curves into the window: the largest at
// which every drawn value lands on the window's rows and the next one up does not, the
// curves taken as the plot draws them, and the cases no scale or every scale holds.
#include "plot/fit_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "plot/result_window.h"

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();

// A history of one ethnos over 1200 whose rows hold P and S as given, every other value
// 0; the intensity's reference is 1.
RunHistory HistoryOf(const std::vector<std::vector<double>>& rows, uint8_t selector = 1) {
    RunHistory history;
    history.TimeScale = 1200;
    history.EthnosSelector = selector;
    history.m = 1;
    history.n0 = 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        history.Times.push_back(static_cast<double>(r) * 100);
        for (int v = 0; v < VariableCount; ++v) history.Values.push_back(v < 2 ? rows[r][static_cast<size_t>(v)] : 0);
    }
    return history;
}

bool Holds(double low, double high, uint16_t yScale) {
    const double perUnit = static_cast<double>(yScale) / 5;
    return PlotRowOf(high * perUnit) >= 0 && PlotRowOf(low * perUnit) <= PlotWindowHeight;
}

CurveSelection OnlyCurves(std::initializer_list<int> curves) {
    CurveSelection flags{};
    for (int c : curves) flags[c] = true;
    return flags;
}

TEST(FitScaleTest, TheLargestScaleThatHoldsTheDrawnValues) {
    const struct {
        const char* what;
        std::vector<std::vector<double>> rows;  // P, S
        CurveSelection curves;
        uint16_t scale;
        double low, high;  // the drawn values' range, 0 included
    } cases[] = {
        {"the top row at 25", {{25, 1}, {10, 2}}, OnlyCurves({1, 2}), 70, 0, 25},
        {"a value that only just fits", {{35, 0}}, OnlyCurves({1}), 50, 0, 35},
        {"below the zero line", {{1, -10}}, OnlyCurves({1, 2}), 10, -10, 1},
        {"a curve not drawn is not fitted", {{1, 500}}, OnlyCurves({1}), 1754, 0, 1},
        {"the intensity, P + S over the reference", {{3, 2}}, OnlyCurves({8}), 350, 0, 5},
        {"values too small for any scale to fill", {{1e-9, 0}}, OnlyCurves({1}), LargestYScale, 0, 1e-9},
        {"too large for any scale", {{1e9, 0}}, OnlyCurves({1}), 1, 0, 1e9},
        {"values that are not finite are left out", {{Infinite, 7}, {NAN, 0}}, OnlyCurves({1, 2}), 250, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<uint16_t> scale = FittingYScale(HistoryOf(c.rows), c.curves);
        ASSERT_TRUE(scale.has_value());
        EXPECT_EQ(*scale, c.scale);
        if (c.scale > 1) {
            EXPECT_TRUE(Holds(c.low, c.high, c.scale));
        }
        if (c.scale < LargestYScale) {
            EXPECT_FALSE(Holds(c.low, c.high, static_cast<uint16_t>(c.scale + 1)));
        }
    }
}

TEST(FitScaleTest, NothingToFitWhereEveryDrawnValueIsZero) {
    EXPECT_FALSE(FittingYScale(HistoryOf({{0, 0}, {0, 0}}), OnlyCurves({1, 2})).has_value());
    EXPECT_FALSE(FittingYScale(HistoryOf({{5, 5}}), CurveSelection{}).has_value());
}

TEST(FitScaleTest, AllTheEthnosesFitTheirIntensitiesAndAPinnedRunWithinTheSpan) {
    // Under "All the ethnoses" the curve choice does not count: the intensity does.
    EXPECT_EQ(FittingYScale(HistoryOf({{3, 2}}, AllEthnosesSelector), CurveSelection{}), 350);
    // A pinned run counts up to the plot's span: its row at 1300 lies off the window.
    const RunHistory run = HistoryOf({{1, 0}});
    RunHistory pinned = HistoryOf({{7, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {1, 0},
                                   {900, 0}});
    EXPECT_EQ(FittingYScale(run, OnlyCurves({1}), {&pinned}), 250);
    pinned.Values[0] = 0.5;
    EXPECT_EQ(FittingYScale(run, OnlyCurves({1}), {&pinned}), 1754);
}

}  // namespace
