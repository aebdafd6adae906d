// The result plot: grid steps and lines at the default and other scales, the page's
// heading, frame and grids, curves in their colours and page patterns, a run stopped
// early, all curves off, the overflow message, Pass. intensity without a denominator,
// and "All the ethnoses".
#include "plot/result_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "commands/command_keys.h"
#include "commands/graphics_screen.h"
#include "commands/plot_command.h"
#include "commands/program_state.h"
#include "model/model_data.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "plot/curve_styles.h"
#include "plot/fit_scale.h"
#include "plot/plot_settings.h"
#include "plot/result_plot_internal.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "simulation/simulation_run.h"
#include "test_support.h"
#include "toolkit/dialog_window.h"
#include "toolkit/raster_font.h"

namespace {

// The client area's top-left corner on the screen.
constexpr int ClientX = PlotWindowX + 2, ClientY = PlotWindowY + 20;
// The page window inside the frame, for the standard page (944 x 1559 dots).
constexpr int PageLeft = 12, PageTop = 37, PageW = 944 - 7 - 12, PageH = 1559 / 2 + 23 - 37;

uint8_t ClientPixel(int x, int y) {
    ResetViewport();
    return GetPixel(ClientX + x, ClientY + y);
}

bool PageWindowDot(const PrinterPage& page, int x, int y) { return PageDot(page, PageLeft + x, PageTop + y); }

// Constant curves: P is held by an equal loss, nothing else moves, so each curve is a
// horizontal line at its initial value.
void UseConstantModel(ModelConstants& Constants) {
    Constants = ModelConstants{};
    Constants.m = 2;
    Constants.KPe = {{0.005, 0.005}};
    Constants.InitP = {{5, 10}};
    Constants.InitS = {{2.5, 1}};
    Constants.InitO = {{10, 1}};
    Constants.InitT = {{12, 1}};
    Constants.InitC = {{14, 1}};
    Constants.InitL = {{16, 1}};
    Constants.n0 = 1;
}

class ResultPlotTest : public ::testing::Test, public TestProgram {
protected:
    void SetUp() override {
        ResetScreenAndKeys();
        SetUpStandardPage(Page);
        UseConstantModel(Constants);
    }
    void TearDown() override { DropKeyScript(); }

    // The window, the grids and every step of a run, without the command wait.
    void PlotWithoutFinish(uint8_t selector) {
        CopyInitialValues(model);
        ResultPlot plot = DrawPlotWindowAndGrids(program.Screen, Page, program.PageFont, Settings, Settings.YScale,
                                                 selector);
        SetUpRun(model, CurrentRun, Settings.TimeScale, selector);
        while (RunStepDue(model, CurrentRun) && TakeRunStep(model, CurrentRun)) {
            DrawPlotStep(plot, Page, Settings, model, CurrentRun);
        }
    }
    // The whole plot command through a key script that answers its command wait.
    uint8_t PlotCommand(const std::string& keys, uint8_t selector = 1) {
        std::string error;
        EXPECT_TRUE(LoadKeyScript(keys, error)) << error;
        return RunAndPlot(program, Settings.YScale, selector);
    }
    static std::set<uint8_t> ClientColours() {
        std::set<uint8_t> colours;
        for (int y = 0; y <= PlotWindowHeight; ++y) {
            for (int x = 0; x <= PlotWindowWidth; ++x) colours.insert(ClientPixel(x, y));
        }
        return colours;
    }
};

TEST(ResultPlotGridTest, StepsComeFromTheirTablesAndNeverReadPastThem) {
    const struct {
        uint16_t span;
        int step;
    } times[] = {{1200, 100}, {3000, 200}, {300, 20}, {1, 1}, {20, 1}, {10000, 500}, {65535, 500}};
    for (const auto& c : times) EXPECT_EQ(ChooseTimeGridStep(c.span), c.step) << c.span;
    const struct {
        double pixelsPerUnit, step;
    } values[] = {{14, 2}, {28, 1}, {0.2, 100}, {0.1, 150}, {0, 150}, {13107, 0.002}};
    for (const auto& c : values) EXPECT_EQ(ChooseValueGridStep(c.pixelsPerUnit), c.step) << c.pixelsPerUnit;
}

TEST(ResultPlotGridTest, PageColumnPatterns) {
    // Over one period of 16 columns: solid, 4 on 4 off, 2 on 2 off, 8 on 2 off 4 on 2 off.
    const char* patterns[] = {"################", "####....####....", "##..##..##..##..", "########..####.."};
    for (int curve = 1; curve <= 7; ++curve) {
        std::string seen;
        for (int c = 32; c < 48; ++c) seen += CurvePatternHasDot(curve, c) ? '#' : '.';
        EXPECT_EQ(seen, patterns[(curve - 1) % 4]) << curve;
        EXPECT_EQ(CurvePagePen(curve), curve <= 4 ? 0 : 1) << curve;
    }
    for (int c = 0; c < 16; ++c) EXPECT_TRUE(CurvePatternHasDot(8, c));
    EXPECT_EQ(CurvePagePen(8), 2);
}

TEST_F(ResultPlotTest, DefaultGridsOnTheScreen) {
    Settings.CurveFlags = {};
    PlotWithoutFinish(1);
    // Vertical dotted lines at 100, 200, ..., 1100: x = 50, 100, ..., 550, 2 on 2 off.
    for (int x = 0; x <= 600; ++x) {
        const bool line = x % 50 == 0 && x > 0 && x < 600;
        EXPECT_EQ(ClientPixel(x, 100) == 0, line) << x;
        if (line) {
            EXPECT_EQ(ClientPixel(x, 102), 8) << x;
        }
    }
    // Horizontal lines from 0 to 22 at y = 350, 322, ..., 42; none above.
    for (int y = 20; y <= 360; ++y) {
        const bool line = y <= 350 && (350 - y) % 28 == 0;
        EXPECT_EQ(ClientPixel(120, y) == 0 && ClientPixel(121, y) == 0, line) << y;
        if (line) {
            EXPECT_EQ(ClientPixel(122, y), 8) << y;
        }
    }
    // Labels in colour 7: the time labels at the top, the value labels at x = 560.
    const auto hasLabel = [](int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (ClientPixel(x, y) == 7) return true;
        return false;
    };
    EXPECT_TRUE(hasLabel(40, 2, 60, 9));        // "100"
    EXPECT_TRUE(hasLabel(540, 2, 560, 9));      // "1100"
    EXPECT_TRUE(hasLabel(560, 343, 600, 350));  // "0." beside the zero line
    EXPECT_TRUE(hasLabel(560, 35, 600, 42));    // "22."
    EXPECT_FALSE(hasLabel(560, 15, 600, 30));   // nothing above the top value line
}

TEST_F(ResultPlotTest, TimeGridFollowsTheSpan) {
    for (uint16_t span : {uint16_t{3000}, uint16_t{300}}) {
        Settings.TimeScale = span;
        Settings.CurveFlags = {};
        PlotWithoutFinish(1);
        // 200, 400, ..., 2800 or 20, 40, ..., 280: every 40 pixels up to 560.
        for (int x = 1; x <= 600; ++x) EXPECT_EQ(ClientPixel(x, 100) == 0, x % 40 == 0 && x <= 560) << span << " " << x;
    }
}

TEST_F(ResultPlotTest, PageHeadingFrameAndGrids) {
    Settings.CurveFlags = {};
    PlotWithoutFinish(1);
    EXPECT_EQ(PageWindowWidth(Page), PageW);
    EXPECT_EQ(PageWindowHeight(Page), PageH);
    // The heading stands between the top and the frame.
    int headingDots = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < PageWidth(Page); ++x) headingDots += PageDot(Page, x, y);
    EXPECT_GT(headingDots, 200);
    // The frame, drawn with a pen of 2 x 2 dots, from (10, 35) to (939, 804).
    EXPECT_TRUE(PageDot(Page, 400, 35));
    EXPECT_TRUE(PageDot(Page, 400, 804));
    EXPECT_TRUE(PageDot(Page, 10, 400));
    EXPECT_TRUE(PageDot(Page, 939, 400));
    EXPECT_FALSE(PageDot(Page, 400, 33));
    // The first vertical grid line at round(100 / 1200 x W) = 77, a dot every 10 rows.
    const int xp = 77;
    EXPECT_TRUE(PageWindowDot(Page, xp, 400));
    EXPECT_FALSE(PageWindowDot(Page, xp, 401));
    EXPECT_FALSE(PageWindowDot(Page, xp + 1, 400));
    // The zero line 20 dots above the window's bottom, a dot every 10 columns.
    const int zero = PageH - 20;
    EXPECT_TRUE(PageWindowDot(Page, 200, zero));
    EXPECT_FALSE(PageWindowDot(Page, 201, zero));
    // The top value line, 22 units up: round(22 x (14 / 370) x H).
    const int top = zero - static_cast<int>(std::round(22 * (14.0 / 370 * PageH)));
    EXPECT_TRUE(PageWindowDot(Page, 200, top));
    // Nothing below the frame: the lower half of the page stays white.
    for (int y = 806; y < PageHeight(Page); y += 7)
        for (int x = 0; x < PageWidth(Page); x += 3) ASSERT_FALSE(PageDot(Page, x, y)) << x << " " << y;
}

TEST_F(ResultPlotTest, CurvesInTheirColoursAndPagePatterns) {
    for (int v = 1; v <= CurveCount; ++v) Settings.CurveFlags[v] = true;
    PlotWithoutFinish(1);
    const struct {
        double value;
        uint8_t colour;
    } curves[] = {{5, 15}, {2.5, 14}, {0, 13}, {10, 12}, {12, 11}, {14, 10}, {16, 9}, {7.5, 1}};
    for (const auto& c : curves) {
        const int y = 350 - static_cast<int>(c.value * 14);
        EXPECT_EQ(ClientPixel(300, y), c.colour) << c.value;
        EXPECT_EQ(ClientPixel(600, y), c.colour) << c.value;  // the last step reaches the edge
    }
    // The first segments rise from the zero line at the left edge, the last drawn on top.
    EXPECT_EQ(ClientPixel(0, 300), 9);
    // Page: P solid, pen 1 dot; S 4 on 4 off; Pass. intensity 3 dots thick.
    const double perUnit = 14.0 / 370 * PageH;
    const int pY = PageH - 20 - static_cast<int>(5 * perUnit);
    for (int c = 400; c < 416; ++c) EXPECT_TRUE(PageWindowDot(Page, c, pY)) << c;
    EXPECT_FALSE(PageWindowDot(Page, 405, pY + 1));
    const int sY = PageH - 20 - static_cast<int>(2.5 * perUnit);
    std::string pattern;
    for (int c = 400; c < 416; ++c) pattern += PageWindowDot(Page, c, sY) ? '#' : '.';
    // A segment reaches from the column before to an admitted column.
    EXPECT_EQ(pattern, "####...#####...#");
    const int iY = PageH - 20 - static_cast<int>(7.5 * perUnit);
    for (int dy = -2; dy <= 2; ++dy) EXPECT_EQ(PageWindowDot(Page, 300, iY + dy), dy >= -1 && dy <= 1) << dy;
}

// Each ethnos of "All the ethnoses" has a colour of its own that stands out from the
// window's grey body: a contrast ratio of the relative luminances of at least 2:1, and
// of at least 3:1 for ethnoses 1..4, those of most models.
TEST(ResultPlotColourTest, EthnosColoursAreDistinctAndStandOutFromTheBody) {
    const auto luminance = [](uint8_t colour) {
        const PaletteEntry entry = ScreenPalette[colour];
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        const uint16_t parts[] = {entry.red, entry.green, entry.blue};
        for (int i = 0; i < 3; ++i) {
            const double c = ((parts[i] & 63) * 255 + 31) / 63 / 255.0;
            sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double body = luminance(8);
    std::set<uint8_t> colours;
    for (int k = 1; k <= MaxEthnoses; ++k) {
        const double own = luminance(EthnosColour(k));
        const double ratio = (std::max(own, body) + 0.05) / (std::min(own, body) + 0.05);
        EXPECT_GE(ratio, k <= 4 ? 3.0 : 2.0) << k;
        colours.insert(EthnosColour(k));
    }
    EXPECT_EQ(colours.size(), 8u);
}

// Where a curve leaves the window an arrow in its colour at that edge says so, once
// while the curve stays outside; the page has none.
TEST_F(ResultPlotTest, CurvesThatLeaveTheWindowLeaveAnArrowAtItsEdge) {
    Constants.InitT = {{30, 1}};  // Science, above the top at 14 pixels a unit
    Constants.InitS = {{-5, 1}};  // Subpassionarians, below the bottom
    Settings.CurveFlags = {};
    Settings.CurveFlags[2] = Settings.CurveFlags[5] = true;
    PlotWithoutFinish(1);
    const int science = CurveColour(5), subpass = CurveColour(2);
    // Both leave in the first step, at column 0: the arrows stand at column 4, their
    // tips on the edge rows, 9 pixels wide 4 rows in.
    EXPECT_EQ(ClientPixel(4, 0), science);
    for (int x = 0; x <= 8; ++x) {
        EXPECT_EQ(ClientPixel(x, 4), science) << x;
        EXPECT_EQ(ClientPixel(x, 366), subpass) << x;
    }
    EXPECT_EQ(ClientPixel(4, 370), subpass);
    // None further along.
    for (int x = 20; x <= 600; ++x) {
        EXPECT_NE(ClientPixel(x, 2), science) << x;
        EXPECT_NE(ClientPixel(x, 368), subpass) << x;
    }
}

// A sets scale Y to the largest that holds the drawn curves and draws the plot at it.
TEST_F(ResultPlotTest, AFitsScaleYToTheDrawnCurvesAndDrawsThePlotAgain) {
    EXPECT_EQ(PlotCommand("A F10"), CommandExit);
    // The highest drawn curve is O at 10: 10 x 175 / 5 = 350 pixels, the window's top row.
    EXPECT_EQ(Settings.YScale, 175);
    EXPECT_EQ(FittingYScale(program.LastHistory, Settings.CurveFlags), 175);
    EXPECT_EQ(ClientPixel(300, 350 - 5 * 35), 15);  // P at 5, at the new scale
    EXPECT_EQ(ClientPixel(300, 0), CurveColour(4));
    // Stopped early, the plot is fitted to the whole run, and drawn whole.
    Settings.YScale = 70;
    Constants.InitO = {{1, 1}};
    Constants.KPe = {{-0.0005, 0.005}};  // P grows, to about 9 at the end
    PlotCommand("after:5 A F10");
    const std::optional<uint16_t> whole = FittingYScale(program.LastHistory, Settings.CurveFlags);
    EXPECT_EQ(Settings.YScale, whole);
    EXPECT_LT(Settings.YScale, 233);  // the intensity's 7.5 of the start would take 233
    EXPECT_EQ(RowCount(program.LastHistory), static_cast<size_t>(CurrentRun.StepCount) + 1);
}

TEST_F(ResultPlotTest, RunStoppedEarlyKeepsWhatItDrewAndTheWindowTurnsInactive) {
    EXPECT_EQ(PlotCommand("after:100 F10"), CommandExit);
    const int y = 350 - 5 * 14;
    EXPECT_EQ(ClientPixel(10, y), 15);
    EXPECT_NE(ClientPixel(300, y), 15);
    ResetViewport();
    EXPECT_EQ(GetPixel(PlotWindowX + 550, PlotWindowY + 5), InactiveFrameColour);
    EXPECT_GT(CurrentRun.StepCount, 90);
    EXPECT_LT(CurrentRun.StepCount, 110);
}

TEST_F(ResultPlotTest, EscReturnsThePreviousCommandAndOtherKeysAreSkipped) {
    Commands.PreviousCommand = CommandLegend;
    EXPECT_EQ(PlotCommand("after:5 x Left Esc"), CommandLegend);
}

TEST_F(ResultPlotTest, AllCurvesOffLeavesOnlyTheGridsAndTheRunTakesItsTime) {
    Settings.CurveFlags = {};
    PlotCommand("F10");
    EXPECT_EQ(ClientColours(), (std::set<uint8_t>{0, 7, 8}));
    EXPECT_GE(CurrentRun.StepCount, 4000);
}

TEST_F(ResultPlotTest, NoIntensityWhereItsDenominatorIsZero) {
    Constants.n0 = 0;
    Settings.CurveFlags = {};
    Settings.CurveFlags[8] = true;
    PlotCommand("F10");
    EXPECT_EQ(ClientColours(), (std::set<uint8_t>{0, 7, 8}));
}

TEST_F(ResultPlotTest, OverflowStopsTheCurvesAndSaysWhen) {
    Constants.InitP = {{1e300, 1}};
    Constants.KPt[1][1] = -1e10;  // P loses P x -1e10 per unit of time: infinity at once
    PlotCommand("F10");
    EXPECT_TRUE(CurrentRun.Overflowed);
    EXPECT_TRUE(ClientColours().count(14)) << "no message in yellow";
    int messagePixels = 0;
    for (int y = 351; y <= 370; ++y)
        for (int x = 0; x <= 300; ++x) messagePixels += ClientPixel(x, y) == 14;
    EXPECT_GT(messagePixels, 50);
}

TEST_F(ResultPlotTest, ValuesOfAnySizeAreClippedAtTheWindowEdge) {
    Constants.InitO = {{1e30, 1}};
    Constants.InitS = {{-1e30, 1}};
    ResetViewport();
    const uint8_t outside = GetPixel(PlotWindowX + 300, PlotWindowY + PlotWindowHeight + 30);
    PlotCommand("F10");
    EXPECT_EQ(GetPixel(PlotWindowX + 300, PlotWindowY + PlotWindowHeight + 30), outside);
    // The first segments rise and fall from the zero line to the edges and are cut there;
    // the rest lies far outside and leaves nothing.
    EXPECT_EQ(ClientPixel(0, 0), 12);    // O
    EXPECT_EQ(ClientPixel(0, 370), 14);  // S
    EXPECT_NE(ClientPixel(300, 0), 12);
    EXPECT_NE(ClientPixel(300, 370), 14);
}

TEST_F(ResultPlotTest, AllTheEthnosesShowsEachPassIntensity) {
    Settings.CurveFlags = {};  // not used by this plot
    // Ethnoses 3 and 4 with P alone, in colours of their own, not curves 3 and 4's.
    Constants.m = 4;
    Constants.KPe[3] = Constants.KPe[4] = 0.005;
    Constants.InitP[3] = 3, Constants.InitP[4] = 4.5;
    PlotCommand("F10", AllEthnosesSelector);
    const struct {
        double intensity;
        uint8_t colour;
    } ethnoses[] = {{7.5, 15}, {11, 14}, {3, 11}, {4.5, 0}};  // ethnos 1: 5 + 2.5; 2: 10 + 1
    for (const auto& e : ethnoses) {
        EXPECT_EQ(ClientPixel(310, 350 - static_cast<int>(e.intensity * 14)), e.colour) << e.intensity;
    }
    // On the page, ethnos 2 has curve 2's pattern.
    const int y = PageH - 20 - static_cast<int>(11 * (14.0 / 370 * PageH));
    std::string pattern;
    for (int c = 400; c < 416; ++c) pattern += PageWindowDot(Page, c, y) ? '#' : '.';
    EXPECT_EQ(pattern, "####...#####...#");
}

TEST_F(ResultPlotTest, TitlesNameThePlot) {
    EXPECT_EQ(PlotTitleFor(1), "The 1-st ethnos");
    EXPECT_EQ(PlotTitleFor(2), "The 2-nd ethnos");
    EXPECT_EQ(PlotTitleFor(3), "The 3-rd ethnos");
    EXPECT_EQ(PlotTitleFor(8), "The 8-th ethnos");
    EXPECT_EQ(PlotTitleFor(AllEthnosesSelector), "All the ethnoses");
}

}  // namespace
