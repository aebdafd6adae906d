// The bands under a plot: where their pixels and the page's dots lie against the table's
// percentiles mapped to rows, in which patterns and colours, and the band the cursor's
// line gives beside each value.
#include "plot/band_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "batch/band_table.h"
#include "commands/plot_command.h"
#include "commands/program_state.h"
#include "commands/uncertainty.h"
#include "constants/constants_file_parser.h"
#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"
#include "plot/result_window.h"
#include "plot/value_cursor_internal.h"
#include "printing/printer_page.h"
#include "simulation/run_history.h"
#include "test_support.h"

namespace {

constexpr int ClientX = PlotWindowX + 2, ClientY = PlotWindowY + 20;
constexpr int PageLeft = 12, PageTop = 37;  // the page window of the standard page
constexpr size_t Low = 0, InnerLow = 1, InnerHigh = 2, High = 3;

// The rows from `a` to `b` of the table mapped by `rowOf`, the least and the most.
struct Rows {
    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    void Add(int row) { top = std::min(top, row), bottom = std::max(bottom, row); }
    bool Holds(int row) const { return row >= top && row <= bottom; }
};

class BandCurvesTest : public ::testing::Test, public TestProgram {
protected:
    void SetUp() override {
        ResetScreenAndKeys();
        SetUpStandardPage(Page);
        TextFile file = TextFileFromBytes(SourceFile("data/New_Mod.cf"));
        ReadConstantsText(Constants, file, [](const std::string& report) { ADD_FAILURE() << report; });
    }
    // The plot of ethnos 1 with only `curve` drawn, bands on over a range of zero width
    // (KPii[1] at its value) and one of real width (KPm[1]).
    ResultPlot PlotWithBands(int curve) {
        Settings.CurveFlags = {};
        Settings.CurveFlags[curve] = true;
        Uncertainty& u = program.Uncertain;
        EXPECT_TRUE(MarkUncertain(u, {FindConstantKey("KPm"), 1, 0}, "KPm[1]", "0.0025:0.0075"));
        EXPECT_TRUE(MarkUncertain(u, {FindConstantKey("KPii"), 1, 0}, "KPii[1]", "2:2"));
        EXPECT_TRUE(ToggleBands(u));
        return PlotWholeRun(program, Settings.YScale, 1);
    }
};

// A column of the screen and of the page: the pattern's pixels between the mapped 5 and
// 95 % (sparse) and 25 and 75 % (dense) are the curve's colour, and none outside them but
// where the run's own curve passes.
TEST_F(BandCurvesTest, BandsLieBetweenTheirMappedPercentilesInTheirPatterns) {
    for (int curve : {1, 8}) {
        const ResultPlot plot = PlotWithBands(curve);
        ASSERT_TRUE(plot.BandsShown);
        const BandTable& table = program.Uncertain.bands;
        ASSERT_EQ(table.columns, std::vector<int>{curve - 1});
        // The table the plot drew is the one the same request makes.
        const BandTable again = MakeBandTable(PlotBandRequest(2, Settings.CurveFlags, 1, Settings.TimeScale),
                                              BandDesign(program.Uncertain), model);
        ASSERT_EQ(again.values.size(), table.values.size());
        EXPECT_TRUE(std::equal(again.values.begin(), again.values.end(), table.values.begin(),
                               [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }));
        const uint8_t colour = CurveColour(curve);
        for (int x : {30, 130, 301}) {
            Rows outer, inner, run;
            for (size_t row = 0; row < table.times.size(); ++row) {
                if (PlotColumnOf(table.times[row], plot.TimeScale) != x) continue;
                const auto rowOf = [&](size_t k) {
                    return PlotRowOf(BandValue(table, row, 0, k) * plot.PixelsPerUnit);
                };
                outer.Add(rowOf(Low)), outer.Add(rowOf(High));
                inner.Add(rowOf(InnerLow)), inner.Add(rowOf(InnerHigh));
            }
            // The run's curve may pass here: from its rows in the columns beside x.
            for (size_t row = 0; row < RowCount(program.LastHistory); ++row) {
                double value = 0;
                const int column = PlotColumnOf(program.LastHistory.Times[row], plot.TimeScale);
                if (std::abs(column - x) <= 1 && HistoryValue(program.LastHistory, row, curve, 1, value))
                    run.Add(PlotRowOf(value * plot.PixelsPerUnit));
            }
            ASSERT_LT(outer.top, outer.bottom) << "a band of some height at x " << x;
            SetViewport(0, 0, ScreenWidth - 1, ScreenHeight - 1, false);
            for (int y = outer.top - 6; y <= outer.bottom + 6; ++y) {
                if (y < 0 || y > PlotZeroY || run.Holds(y)) continue;
                const bool inInner = inner.Holds(y), inOuter = outer.Holds(y);
                const bool drawn = (inInner && BandScreenDither(x, y, true)) ||
                                   (inOuter && BandScreenDither(x, y, false));
                EXPECT_EQ(GetPixel(ClientX + x, ClientY + y) == colour, drawn) << curve << ": " << x << ", " << y;
            }
        }
        // The page, in a column of both dot patterns and of no grid line.
        const int xp = 404;
        Rows outer, inner, run;
        for (size_t row = 0; row < table.times.size(); ++row) {
            if (PlotPageColumnOf(plot, table.times[row]) != xp) continue;
            const auto rowOf = [&](size_t k) {
                return PlotPageRowOf(plot, BandValue(table, row, 0, k) * plot.PageDotsPerUnit);
            };
            outer.Add(rowOf(Low)), outer.Add(rowOf(High));
            inner.Add(rowOf(InnerLow)), inner.Add(rowOf(InnerHigh));
        }
        for (size_t row = 0; row < RowCount(program.LastHistory); ++row) {
            double value = 0;
            const int column = PlotPageColumnOf(plot, program.LastHistory.Times[row]);
            if (std::abs(column - xp) <= 3 && HistoryValue(program.LastHistory, row, curve, 1, value)) {
                const int y = PlotPageRowOf(plot, value * plot.PageDotsPerUnit);
                run.Add(y - 2), run.Add(y + 2);  // the pen's square about it
            }
        }
        ASSERT_LT(outer.top, outer.bottom);
        for (int y = outer.top - 8; y <= outer.bottom + 8; ++y) {
            if (run.Holds(y)) continue;
            const bool drawn = (inner.Holds(y) && BandPageDither(xp, y, true)) ||
                               (outer.Holds(y) && BandPageDither(xp, y, false));
            EXPECT_EQ(PageDot(Page, PageLeft + xp, PageTop + y), drawn) << curve << ": page row " << y;
        }
        program.Uncertain = Uncertainty{};
        ResetScreenAndKeys();
    }
}

TEST(BandDitherTest, TheInnerPatternIsDenserAndHoldsTheOuter) {
    int outer = 0, inner = 0, pageOuter = 0, pageInner = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            outer += BandScreenDither(x, y, false), inner += BandScreenDither(x, y, true);
            pageOuter += BandPageDither(x, y, false), pageInner += BandPageDither(x, y, true);
            EXPECT_TRUE(!BandScreenDither(x, y, false) || BandScreenDither(x, y, true)) << x << ", " << y;
        }
    }
    EXPECT_EQ(outer, 16);
    EXPECT_EQ(inner, 32);
    EXPECT_EQ(pageOuter, 4);
    EXPECT_EQ(pageInner, 16);
}

// The cursor's line: each curve's value, then its 5-95 % band at the row of that time to
// three significant digits; nothing where the table holds no such curve or no value.
TEST(CursorBandTest, TheLineGivesEachDrawnCurvesBand) {
    Model model;
    model.Constants.m = 1;
    model.Constants.InitP[1] = 3.64;
    model.Constants.n0 = 1;
    CopyInitialValues(model);
    RunHistory history = StartRunHistory(model, 600, 1);
    AppendRunHistory(history, model);
    CurveSelection flags{};
    flags[1] = true;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<int> columns;
        std::vector<double> levels;  // 5, 25, 75, 95
        std::string text;
        // clang-format off
    } cases[] = {
        {{0}, {2.91, 3, 4, 4.4}, "P 3.64 [2.91 4.40]"},
        {{0}, {0.77, 1, 2, 1234.5}, "P 3.64 [0.770 1.23e+03]"},
        {{0}, {100, 100, 100, 100}, "P 3.64 [100 100]"},
        {{0}, {nan, nan, nan, nan}, "P 3.64"},
        {{1}, {1, 2, 3, 4}, "P 3.64"},  // the table holds S, not P
    };
    // clang-format on
    for (const auto& c : cases) {
        BandTable table;
        table.m = 1, table.runs = 3, table.columns = c.columns, table.levelCount = 4;
        table.times = {0};
        table.values = c.levels;
        const auto texts = CursorLineTexts(history, flags, 0, &table);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].first, c.text);
    }
    EXPECT_EQ(CursorLineTexts(history, flags, 0)[1].first, "P 3.64");
}

}  // namespace
