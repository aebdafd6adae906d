// The phase plot (P) as a user reaches it: the choice of its two curves, the path through
// the run's rows as --csv writes them with its marks at both ends, Esc and the command
// wait, the printed page, and curves whose range is flat or that have no value at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands/graphics_screen.h"
#include "commands/phase_plot_internal.h"
#include "constants/model_reader.h"
#include "model/model_data.h"
#include "plot/curve_styles.h"
#include "plot/phase_axes.h"
#include "simulation/run_history.h"
#include "simulation/simulation_run.h"
#include "test_support.h"

namespace {

// The result window's client area starts at (22, 60) of the screen.
constexpr int ClientX = 22, ClientY = 60;
constexpr uint32_t Cyan = 0x00FFFF, Yellow = 0xFFFF00, Red = 0xFF0000, White = 0xFFFFFF, Black = 0x000000;
constexpr int CurvesPerEthnos = 8;  // the CSV's columns P1..L1, I1, P2, ...

// A colour of the program's palette as a screenshot shows it.
uint32_t ScreenRgb(int index) {
    const PaletteEntry& entry = ScreenPalette[index];
    auto eight = [](uint16_t v) { return static_cast<uint32_t>(((v & 63u) * 255 + 31) / 63); };
    return eight(entry.red) << 16 | eight(entry.green) << 8 | eight(entry.blue);
}

bool HasColour(const Picture& picture, uint32_t colour, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (picture.At(x, y) == colour) return true;
    return false;
}

// Flat curves: P is held by an equal loss, nothing else moves; no reference for the
// Pass. intensity (Nn and n0 are 0), so it has no value anywhere.
const std::string FlatModel =
    "Ethnoses: m 1\r\nLoss of P: KPe 0.005\r\nPassionarians: P 5\r\n"
    "Subpassionarians: S 2.5\r\n";

class PhasePlotTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    std::string modelText = SourceFile("data/New_Mod.cf");

    void SetUp() override { scratch.Write("New_Mod.cf", modelText); }
    void UseModel(const std::string& text) {
        modelText = text;
        scratch.Write("New_Mod.cf", text);
    }
    ProgramResult Run(const std::string& keys) {
        return RunEthnosim(scratch.path, "--headless --printer plot.prn --keys " + Quoted(keys));
    }
    Picture Shot(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture;
    }
    // The run the window makes, made here from the same file.
    RunHistory History(int ethnos) {
        TextFile file = TextFileFromBytes(modelText);
        Model model;
        model.Constants = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {}).constants;
        return RecordWholeRun(model, StartTimeScale, static_cast<uint8_t>(ethnos));
    }
    // The first and the last row of the run as --csv writes them, split into columns
    // (an overflowed run ends with status 1 after its rows).
    std::vector<std::vector<std::string>> CsvEnds() {
        const ProgramResult csv = RunEthnosim(scratch.path, "--csv -");
        EXPECT_LE(csv.status, 1) << csv.errors;
        std::vector<std::string> lines = Split(csv.output, '\n');
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        if (lines.size() < 3) return {};
        return {Split(lines[1], ','), Split(lines.back(), ',')};
    }
};

double Column(const std::vector<std::string>& row, int ethnos, int curve) {
    return std::strtod(row.at(static_cast<size_t>((ethnos - 1) * CurvesPerEthnos + curve)).c_str(), nullptr);
}

// P grows by itself until it overflows at about t = 706: the run ends at the last row
// that has its values.
const std::string OverflowModel =
    "Ethnoses: m 1\r\nPassionarians: P 1\r\nSubpassionarians: S 1\r\n"
    "Growth of P: KPt -1\r\nReference: n0 1\r\n";

// The keys choose the curves; the path, in the Y curve's colour, leaves the start mark
// at the first row's (X, Y) and ends inside the end ring at the last row's, for an
// overflowed run too, which says so below the plot.
TEST_F(PhasePlotTest, ThePathRunsFromTheFirstRowToTheLastOfTheCurvesChosen) {
    struct Case {
        const char* keys;
        int ethnos, xCurve, yCurve;
        uint32_t startMark, endMark;
        bool overflows = false;
    };
    // clang-format off
    const Case cases[] = {
        {"F2 P Enter", 1, 1, 2, Cyan, Red},                          // the default: S against P
        {"F3 P Enter", 2, 1, 2, Cyan, Red},                          // the ethnos plotted last
        {"F2 P Down Down Tab Up Enter", 1, 3, 1, Cyan, Red},         // M along X, P along Y
        {"F2 P Right Down Down Down Left Up Enter", 1, 8, 5, Yellow, Red},  // a cyan path
        {"F2 P Tab Down Down Enter", 1, 1, 4, Cyan, White},          // a red path
        {"F4 P Right Up Up Enter", 1, 1, 8, Cyan, Red},              // "All the ethnoses": ethnos 1
        {"F2 P Right Up Up Enter", 1, 1, 8, Cyan, Red, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        UseModel(c.overflows ? OverflowModel : SourceFile("data/New_Mod.cf"));
        const std::vector<std::vector<std::string>> ends = CsvEnds();
        ASSERT_EQ(ends.size(), 2u);
        ProgramResult result = Run(std::string(c.keys) + " shot:phase.png F10");
        ASSERT_EQ(result.status, 0) << result.errors;
        const Picture shot = Shot("phase.png");
        const RunHistory history = History(c.ethnos);
        const uint32_t path = ScreenRgb(CurveColour(c.yCurve));
        const PlotPoint first = PhasePlotPixel(history, c.ethnos, c.xCurve, c.yCurve,
                                               Column(ends[0], c.ethnos, c.xCurve),
                                               Column(ends[0], c.ethnos, c.yCurve));
        const PlotPoint last = PhasePlotPixel(history, c.ethnos, c.xCurve, c.yCurve,
                                              Column(ends[1], c.ethnos, c.xCurve), Column(ends[1], c.ethnos, c.yCurve));
        const int x0 = ClientX + first.x, y0 = ClientY + first.y, x1 = ClientX + last.x, y1 = ClientY + last.y;
        EXPECT_EQ(shot.At(x0, y0), c.startMark);
        EXPECT_TRUE(HasColour(shot, path, x0 - 4, y0 - 4, x0 + 4, y0 + 4));
        EXPECT_EQ(shot.At(x1, y1), path);
        EXPECT_EQ(shot.At(x1 + 4, y1), c.endMark);
        EXPECT_EQ(shot.At(x1 - 4, y1 - 4), c.endMark);
        EXPECT_EQ(Column(ends[1], 1, 0) < StartTimeScale, c.overflows);
        EXPECT_EQ(HasColour(shot, Yellow, ClientX + 66, ClientY + 354, ClientX + 400, ClientY + 368), c.overflows);
    }
}

// Esc in the plot and in the choice returns to the command before P, as from a plot; the
// wait is a command wait: Ctrl+S saves the phase plot, a digit plots its ethnos.
TEST_F(PhasePlotTest, EscReturnsToTheCommandBeforeAndTheWaitTakesCommandKeys) {
    ASSERT_EQ(Run("F3 shot:plot.png F10").status, 0);
    const Picture plot = Shot("plot.png");
    for (const char* keys : {"F3 P Enter Esc", "F3 P Esc", "F3 P Down Enter Esc", "F2 P Enter 2"}) {
        SCOPED_TRACE(keys);
        ProgramResult result = Run(std::string(keys) + " shot:back.png F10");
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(Shot("back.png").rgb, plot.rgb);
    }
    ProgramResult saved = Run("F3 P Enter shot:phase.png Ctrl+S F10");
    ASSERT_EQ(saved.status, 0) << saved.errors;
    const Picture phase = Shot("phase.png");
    EXPECT_EQ(Shot("ethnosim-1.png").rgb, phase.rgb);
    EXPECT_NE(phase.rgb, plot.rgb);
}

// F8 prints the page that the phase plot drew, without the legend panel of the curves,
// once or twice, and F8 in the choice draws and prints at once; the page holds the path
// with its marks.
TEST_F(PhasePlotTest, F8PrintsThePhasePlotsPage) {
    ProgramResult result = Run("F2 page:plot.png P Enter page:before.png F8 page:printed.png F8 page:again.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_FALSE(scratch.Read("plot.prn").empty());
    const Picture before = Shot("before.png");
    EXPECT_NE(before.rgb, Shot("plot.png").rgb);
    EXPECT_EQ(Shot("printed.png").rgb, before.rgb);
    EXPECT_EQ(Shot("again.png").rgb, before.rgb);
    ProgramResult direct = Run("F2 P F8 page:direct.png F10");
    ASSERT_EQ(direct.status, 0) << direct.errors;
    EXPECT_EQ(Shot("direct.png").rgb, before.rgb);

    PrinterPage page;
    SetUpStandardPage(page);
    const std::vector<std::vector<std::string>> ends = CsvEnds();
    ASSERT_EQ(ends.size(), 2u);
    const RunHistory history = History(1);
    const PlotPoint first = PhasePageDot(page, history, 1, 1, 2, Column(ends[0], 1, 1), Column(ends[0], 1, 2));
    const PlotPoint last = PhasePageDot(page, history, 1, 1, 2, Column(ends[1], 1, 1), Column(ends[1], 1, 2));
    // The start is a filled square, the end a ring 9 dots out with the path's end inside.
    for (int d : {-5, 0, 5}) EXPECT_EQ(before.At(first.x + d, first.y + d), Black) << d;
    EXPECT_EQ(before.At(last.x, last.y), Black);
    EXPECT_EQ(before.At(last.x + 9, last.y), Black);
    EXPECT_EQ(before.At(last.x, last.y - 9), Black);
}

// A curve that never changes gets a span around its value, so the point of a run where
// nothing moves lies in the middle of the area (x 66..590, y 14..340); a curve without
// any value draws nothing, and neither divides by zero.
TEST_F(PhasePlotTest, FlatCurvesAndCurvesWithoutValues) {
    UseModel(FlatModel);
    const RunHistory history = History(1);
    for (size_t row = 0; row < RowCount(history); ++row) {
        double p = 0, s = 0;
        ASSERT_TRUE(HistoryValue(history, row, 1, 1, p) && HistoryValue(history, row, 2, 1, s));
        ASSERT_EQ(p, 5) << row;
        ASSERT_EQ(s, 2.5) << row;
    }
    const PlotPoint middle = PhasePlotPixel(history, 1, 1, 2, 5, 2.5);
    EXPECT_EQ(middle.x, (66 + 590) / 2);
    EXPECT_EQ(middle.y, (14 + 340 + 1) / 2);
    ProgramResult result = Run("F2 P Enter shot:flat.png P Up Enter shot:none.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Picture flat = Shot("flat.png");
    EXPECT_EQ(flat.At(ClientX + middle.x, ClientY + middle.y), Cyan);
    EXPECT_EQ(flat.At(ClientX + middle.x + 4, ClientY + middle.y), Red);

    // Pass. intensity along X: no row has a value, so no path and no marks.
    const Picture none = Shot("none.png");
    const uint32_t path = ScreenRgb(CurveColour(2));
    for (uint32_t colour : {path, Cyan, Red}) {
        EXPECT_FALSE(HasColour(none, colour, ClientX + 67, ClientY + 15, ClientX + 589, ClientY + 339)) << colour;
    }
}

// With the reference Nn t alone the Pass. intensity has no value at t = 0 (the CSV leaves
// it empty): the path of the intensity starts at the row after it.
TEST_F(PhasePlotTest, AnIntensityWithoutAValueIsLeftOutOfThePath) {
    UseModel(FlatModel + "Growth of the reference: Nn 0.002\r\n");
    const ProgramResult csv = RunEthnosim(scratch.path, "--csv -");
    ASSERT_EQ(csv.status, 0) << csv.errors;
    const std::vector<std::string> lines = Split(csv.output, '\n');
    ASSERT_GT(lines.size(), 3u);
    const std::vector<std::string> first = Split(lines[1], ','), second = Split(lines[2], ',');
    ASSERT_EQ(first.at(8), "");
    ProgramResult result = Run("F2 P Up Enter shot:intensity.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Picture shot = Shot("intensity.png");
    const PlotPoint start = PhasePlotPixel(History(1), 1, 8, 2, Column(second, 1, 8), Column(second, 1, 2));
    EXPECT_EQ(shot.At(ClientX + start.x, ClientY + start.y), Cyan);
}

// The axes: a margin of 5 % either side, a flat range a tenth of its value either side
// (1 about 0), and grid steps 1-2-5 in every decade from 0.001 up, at least the gap wide.
TEST(PhaseAxesTest, RangesAndGridSteps) {
    struct RangeCase {
        double least, most, low, high;
    };
    for (const RangeCase& c : {RangeCase{0, 10, -0.5, 10.5}, RangeCase{5, 5, 4.5, 5.5}, RangeCase{0, 0, -1, 1},
                               RangeCase{-2, -2, -2.2, -1.8}}) {
        ValueSpan span;
        Widen(span, c.most);
        Widen(span, c.least);
        const PhaseAxis axis = AxisOver(span);
        EXPECT_DOUBLE_EQ(axis.low, c.low) << c.least << ".." << c.most;
        EXPECT_DOUBLE_EQ(axis.high, c.high) << c.least << ".." << c.most;
    }
    const PhaseAxis none = AxisOver(ValueSpan{});
    EXPECT_EQ(none.low, 0);
    EXPECT_EQ(none.high, 1);

    struct StepCase {
        PhaseAxis axis;
        double step;
    };
    // 530 pixels, at least 50 apart.
    for (const StepCase& c :
         {StepCase{{0, 12}, 2}, StepCase{{0, 10}, 1}, StepCase{{-3, 3}, 1}, StepCase{{0, 0.01}, 0.001},
          StepCase{{0, 1e-6}, 0.001}, StepCase{{0, 1e6}, 100000}, StepCase{{0, 30}, 5}}) {
        EXPECT_DOUBLE_EQ(AxisGridStep(c.axis, 530, 50), c.step) << c.axis.low << ".." << c.axis.high;
    }
    std::vector<std::string> labels;
    ForEachGridValue(PhaseAxis{-0.25, 0.35}, 0.1, 40, [&](double v) { labels.push_back(AxisLabel(v)); });
    EXPECT_EQ(labels, (std::vector<std::string>{"-0.2", "-0.1", "0.", "0.1", "0.2", "0.3"}));
}

}  // namespace
