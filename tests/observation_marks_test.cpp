// Observations on a plot: the marks' pixels and the page's dots at the mapped places in
// the drawn curves' colours and nowhere else, the cursor's " obs", the title's payoff,
// and a data file the window refuses at the start.
#include "plot/observation_marks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "batch/observations.h"
#include "batch/payoff.h"
#include "commands/plot_command.h"
#include "commands/program_state.h"
#include "constants/constants_file_parser.h"
#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"
#include "plot/result_window.h"
#include "plot/value_cursor_internal.h"
#include "printing/printer_page.h"
#include "test_support.h"

namespace {

constexpr int ClientX = PlotWindowX + 2, ClientY = PlotWindowY + 20;
constexpr int PageLeft = 12, PageTop = 37;  // the page window of the standard page
// Two columns, three rows: a blank I1 at 300, a mark at t = 0 half left of the window.
constexpr const char* DataText = "t,P1,I1\n0,2,1.5\n300,3,\n500,4,2.5\n";

struct Mark {
    double t, value;
    uint8_t colour;
};

using Pixels = std::vector<uint8_t>;
using Dots = std::set<std::pair<int, int>>;

class ObservationMarksTest : public ::testing::Test, public TestProgram {
protected:
    void SetUp() override {
        ResetScreenAndKeys();
        SetUpStandardPage(Page);
        TextFile file = TextFileFromBytes(SourceFile("data/New_Mod.cf"));
        ReadConstantsText(Constants, file, [](const std::string& report) { ADD_FAILURE() << report; });
        std::string error;
        ASSERT_TRUE(ReadObservationsText(DataText, EthnosInUse(Constants), Settings.TimeScale, data, error)) << error;
    }
    Observations data;

    Pixels Screen() const { return Pixels(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight); }
    Dots PageDots() const {
        Dots dots;
        for (int y = 0; y < PageHeight(Page); ++y)
            for (int x = 0; x < PageWidth(Page); ++x)
                if (PageDot(Page, x, y)) dots.emplace(x, y);
        return dots;
    }
};

// Each mark's cross (screen) and square outline (page), where they fall inside the
// client area and the page window; a plot with the observations differs from one without
// them only there, the title bar aside.
TEST_F(ObservationMarksTest, MarksLieAtTheObservationsOfTheDrawnCurvesInTheirColours) {
    const uint8_t p = CurveColour(1), i = CurveColour(8), ethnos1 = EthnosColour(1);
    const struct {
        uint8_t selector;
        std::vector<int> curves;
        std::vector<Mark> marks;
        // clang-format off
    } cases[] = {
        {1, {1, 8}, {{0, 2, p}, {300, 3, p}, {500, 4, p}, {0, 1.5, i}, {500, 2.5, i}}},
        {1, {2}, {}},             // P and I not drawn: no mark
        {2, {1, 8}, {}},          // the data observed ethnos 1
        {AllEthnosesSelector, {1}, {{0, 1.5, ethnos1}, {500, 2.5, ethnos1}}},  // the I columns only
    };
    // clang-format on
    for (const auto& c : cases) {
        Settings.CurveFlags = {};
        for (int v : c.curves) Settings.CurveFlags[v] = true;
        program.Observed.reset();
        ResetScreenAndKeys();
        PlotWholeRun(program, Settings.YScale, c.selector);
        const Pixels before = Screen();
        const Dots dotsBefore = PageDots();
        program.Observed = data;
        ResetScreenAndKeys();
        const ResultPlot plot = PlotWholeRun(program, Settings.YScale, c.selector);
        const Pixels after = Screen();
        const Dots dotsAfter = PageDots();

        std::set<std::pair<int, int>> crossed;
        Dots squared;
        for (const Mark& mark : c.marks) {
            const int x = PlotColumnOf(mark.t, plot.TimeScale), y = PlotRowOf(mark.value * plot.PixelsPerUnit);
            for (int d = -2; d <= 2; ++d) {
                for (const int px : {x + d, x - d}) {
                    if (px < 0 || px > PlotSpanPx) continue;
                    crossed.emplace(ClientX + px, ClientY + y + d);
                    EXPECT_EQ(after[(ClientY + y + d) * ScreenWidth + ClientX + px], mark.colour)
                        << int{c.selector} << ": t " << mark.t << " at " << px << ", " << y + d;
                }
            }
            const int xp = PlotPageColumnOf(plot, mark.t), yp = PlotPageRowOf(plot, mark.value * plot.PageDotsPerUnit);
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    if ((dx * dx != 4 && dy * dy != 4) || xp + dx < 1) continue;
                    squared.emplace(PageLeft + xp + dx, PageTop + yp + dy);
                    EXPECT_TRUE(dotsAfter.count({PageLeft + xp + dx, PageTop + yp + dy}))
                        << int{c.selector} << ": t " << mark.t << " page " << dx << ", " << dy;
                }
            }
        }
        for (int y = ClientY; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const size_t at = static_cast<size_t>(y * ScreenWidth + x);
                EXPECT_TRUE(before[at] == after[at] || crossed.count({x, y}))
                    << int{c.selector} << ": " << x << ", " << y;
            }
        }
        for (const auto& dot : dotsAfter)
            EXPECT_TRUE(dotsBefore.count(dot) || squared.count(dot)) << dot.first << ", " << dot.second;
        for (const auto& dot : dotsBefore) EXPECT_TRUE(dotsAfter.count(dot)) << dot.first << ", " << dot.second;
    }
}

// The title gives the run's payoff against the data to three significant digits; a plot
// without data has none.
TEST_F(ObservationMarksTest, TheTitleGivesThePayoffOfTheRun) {
    EXPECT_EQ(PlotWholeRun(program, Settings.YScale, 1).WindowTitle, "The 1-st ethnos");
    PayoffData weighted;
    std::string error;
    ASSERT_TRUE(MakePayoffData(data, {}, weighted, error)) << error;
    RunEnd end;
    const double payoff = RunPayoff(weighted, model, Settings.TimeScale, end);
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", payoff);
    program.Observed = data;
    EXPECT_EQ(PlotWholeRun(program, Settings.YScale, 1).WindowTitle, std::string("The 1-st ethnos, payoff ") + text);
}

// The cursor's line gives a curve's observation at the column its time maps to, and
// nothing beside it or where the field was blank.
TEST_F(ObservationMarksTest, TheCursorLineGivesTheObservationAtItsColumn) {
    Settings.CurveFlags = {};
    Settings.CurveFlags[1] = Settings.CurveFlags[8] = true;
    PlotWholeRun(program, Settings.YScale, 1);
    const int at300 = PlotColumnOf(300, Settings.TimeScale), at500 = PlotColumnOf(500, Settings.TimeScale);
    const struct {
        int column;
        const char* p;  // the end of P's text
        const char* i;  // the end of I's
    } cases[] = {{at300, " obs 3", ""}, {at300 + 1, "", ""}, {at500, " obs 4", " obs 2.5"}};
    for (const auto& c : cases) {
        const auto texts = CursorLineTexts(program.LastHistory, Settings.CurveFlags, c.column, nullptr, &data);
        const auto plain = CursorLineTexts(program.LastHistory, Settings.CurveFlags, c.column);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[1].first, plain[1].first + c.p) << c.column;
        EXPECT_EQ(texts[2].first, plain[2].first + c.i) << c.column;
    }
}

// A data file the window cannot take ends the program before it opens, with its message
// and the status of a bad command line; a good one is taken.
TEST(ObservationsAtStartTest, ABadDataFileEndsTheProgramWithItsMessage) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    scratch.Write("obs.csv", DataText);
    scratch.Write("bad.csv", "t,P9\n1,2\n");
    const struct {
        const char* file;
        int status;
        const char* error;
    } cases[] = {
        {"obs.csv", 0, ""},
        {"bad.csv", 1, "ethnosim: --data bad.csv: line 1: column 2 'P9'"},
        {"missing.csv", 1, "ethnosim: --data missing.csv: "},
        {".", 1, "ethnosim: --data .: "},
    };
    for (const auto& c : cases) {
        const ProgramResult result = RunEthnosim(scratch.path, std::string("--headless --data ") + c.file + " --keys " +
                                                                   Quoted("F2 F10"));
        EXPECT_EQ(result.status, c.status) << c.file << ": " << result.errors;
        EXPECT_EQ(result.errors.rfind(c.error, 0), 0u) << c.file << ": " << result.errors;
    }
}

}  // namespace
