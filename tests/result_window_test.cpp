// The result window's exploration: the values cursor of its command wait (keys, the
// pixels it leaves, its line against the CSV rows), the pinned run drawn dotted under
// the plots (F12), and the key line that names the ethnoses of "All the ethnoses".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_keys.h"
#include "commands/pinned_run.h"
#include "commands/plot_command.h"
#include "constants/model_reader.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "plot/curve_styles.h"
#include "plot/pin_labels.h"
#include "plot/pinned_curves.h"
#include "plot/result_plot.h"
#include "plot/value_cursor_internal.h"
#include "printing/printer_page.h"
#include "printing/printer_page_internal.h"
#include "shell/startup_internal.h"
#include "simulation/run_history.h"
#include "test_support.h"
#include "text/number_text.h"
#include "toolkit/dialog_window.h"

namespace {

// Flat curves: P is held by an equal loss, nothing else moves. Ethnos 1: P `p1`, S 2.5,
// O `o1`, Pass. intensity p1 + 2.5; ethnos 2: P 10, S 1, O 1, Pass. intensity 11.
std::string FlatModel(double p1 = 5, double o1 = 10) {
    std::string text = "Ethnoses: m 2\r\nLoss of P: KPe 0.005 0.005\r\nPassionarians: P ";
    text.append(std::to_string(p1)).append(" 10\r\nSubpassionarians: S 2.5 1\r\nState: O ");
    text.append(std::to_string(o1)).append(" 1\r\nReference at 0: n0 1\r\n");
    return text;
}

ModelConstants ConstantsOf(const std::string& modelText) {
    TextFile file = TextFileFromBytes(modelText);
    return ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {}).constants;
}

// The client area's row of a value at the default vertical scale (14 pixels a unit).
int RowOfValue(double value) { return 350 - static_cast<int>(value * 14); }

uint8_t ClientPixel(int x, int y) {
    ResetViewport();
    return GetPixel(PlotClientX + x, PlotClientY + y);
}

std::vector<uint8_t> ClientPixels() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y <= PlotWindowHeight; ++y)
        for (int x = 0; x <= PlotSpanPx; ++x) pixels.push_back(ClientPixel(x, y));
    return pixels;
}

std::vector<uint8_t> PageBytes(const PrinterPage& page) {
    std::vector<uint8_t> bytes;
    for (int block = 0; block < 7; ++block)
        for (int offset = 0; offset < 32768; ++offset) bytes.push_back(PageByte(page, block, offset));
    return bytes;
}

// Dotted, 2 on and 2 off: every 4 neighbouring pixels of row y from x1 to x2 hold exactly
// 2 of `colour`, whatever the phase of the pattern.
bool DottedAlong(int y, uint8_t colour, int x1, int x2) {
    for (int x = x1; x + 3 <= x2; ++x) {
        int on = 0;
        for (int d = 0; d < 4; ++d) on += ClientPixel(x + d, y) == colour;
        if (on != 2) return false;
    }
    return true;
}

bool SolidAlong(int y, uint8_t colour, int x1, int x2) {
    for (int x = x1; x <= x2; ++x)
        if (ClientPixel(x, y) != colour) return false;
    return true;
}

bool NoneAlong(int y, uint8_t colour, int x1, int x2) {
    for (int x = x1; x <= x2; ++x)
        if (ClientPixel(x, y) == colour) return false;
    return true;
}

class ResultWindowTest : public ::testing::Test, public TestProgram {
protected:
    ScratchDirectory scratch;
    void SetUp() override {
        ResetScreenAndKeys();
        SetUpStandardPage(Page);
        Constants = ConstantsOf(FlatModel());
    }
    void TearDown() override { DropKeyScript(); }

    // A plot command whose command wait reads `keys`.
    uint8_t Plot(const std::string& keys, uint8_t selector = 1) {
        std::string error;
        EXPECT_TRUE(LoadKeyScript(keys, error)) << error;
        return RunAndPlot(program, Settings.YScale, selector);
    }
    // F12 in the command wait of the last plot: the pin set or cleared, the plot drawn again.
    void PressF12() {
        std::string error;
        EXPECT_TRUE(LoadKeyScript("F10", error)) << error;
        PinLastRun(program);
    }
    Picture Shot(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture;
    }
    std::string ShotKey(const std::string& name) const {
        std::string key = " shot:";
        return key.append(scratch.path).append("/").append(name).append(" ");
    }
};

// [SECTION] the values cursor

// The columns of the client area where the cursor's line colour stands in row y of a shot.
std::vector<int> CursorColumns(const Picture& shot, int y) {
    std::vector<int> columns;
    for (int x = 0; x <= PlotSpanPx; ++x)
        if (shot.At(PlotClientX + x, PlotClientY + y) == PaletteRgb(CursorLineColour)) columns.push_back(x);
    return columns;
}

TEST_F(ResultWindowTest, CursorKeysMoveTheLineByColumnsAndTheOtherKeysTakeItAwayLeavingThePlot) {
    Plot("F10");
    const std::vector<uint8_t> plain = ClientPixels();
    const struct {
        const char* keys;
        int column;
        // clang-format off
    } cases[] = {
        {"Right", 300},          {"Left", 300},          {"Right Right", 301},     {"Left Left Left", 298},
        {"PgDn PgDn", 360},      {"PgUp PgUp", 240},     {"Home", 0},              {"End", 600},
        {"Home Left PgUp", 0},   {"End Right PgDn", 600}, {"End PgUp Left", 539},  {"Home Right", 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Row 200 crosses no curve and no horizontal grid line of the flat model.
        Plot(std::string(c.keys) + ShotKey("cursor.png") + "x F10");
        EXPECT_EQ(CursorColumns(Shot("cursor.png"), 200), std::vector<int>{c.column}) << c.keys;
        EXPECT_TRUE(ClientPixels() == plain) << c.keys << ": the plot is not as it was drawn";
    }
    // A key that is a command takes the cursor away before the command reads the screen.
    Commands.PreviousCommand = CommandLegend;
    EXPECT_EQ(Plot("Right PgDn Esc"), CommandLegend);
    EXPECT_TRUE(ClientPixels() == plain);
}

TEST_F(ResultWindowTest, CursorOfARunStoppedEarlyStopsAtItsLastRow) {
    Plot("after:100 F10");
    const std::vector<uint8_t> plain = ClientPixels();
    const int last = static_cast<int>(program.LastHistory.Times.back() / 1200 * 600);
    ASSERT_GT(last, 5);
    ASSERT_LT(last, 100);
    for (const char* keys : {"after:100 End", "after:100 Right", "after:100 PgDn PgDn", "after:100 Home PgDn"}) {
        Plot(std::string(keys) + ShotKey("cursor.png") + "x F10");
        EXPECT_EQ(CursorColumns(Shot("cursor.png"), 200), std::vector<int>{last}) << keys;
        EXPECT_TRUE(ClientPixels() == plain) << keys;
    }
}

// The yellow pixels (colour 14) of a shot in the client rows below the zero line, where
// the message of the run's end stands.
int MessagePixels(const Picture& shot) {
    int count = 0;
    for (int y = PlotZeroY + 2; y <= PlotWindowHeight; ++y)
        for (int x = 0; x <= PlotSpanPx; ++x) count += shot.At(PlotClientX + x, PlotClientY + y) == PaletteRgb(14);
    return count;
}

// A run stopped by a key says so below its curves. Esc that stops the first plot since
// the start, with no command before it to go back to, only stops the run, as Space does,
// and the plot waits on with its cursor over the run so far; with a command before, Esc
// goes back to it, and a command key is carried out. A run that ends by itself says nothing.
TEST_F(ResultWindowTest, ARunStoppedByAKeySaysSoAndEscWithNoCommandBeforeLeavesItsCursor) {
    const struct {
        uint8_t before;  // the command before the plot
        const char* stop;
        uint8_t command;  // what the plot returns after the keys
        bool stopped;
    } cases[] = {
        {0, "after:100 Esc", CommandExit, true},
        {0, "after:100 Space", CommandExit, true},
        {CommandLegend, "after:100 Space", CommandExit, true},
        {CommandLegend, "after:100 Esc", CommandLegend, true},
        {0, "after:100 F5", CommandLegend, true},
        {0, "Esc", 0, false},  // after a whole run Esc leaves the plot, for no command
        {0, "", CommandExit, false},
    };
    for (const auto& c : cases) {
        Commands.PreviousCommand = c.before;
        const uint8_t command = Plot(std::string(c.stop) + ShotKey("plain.png") + "End" + ShotKey("cursor.png") +
                                     "F10");
        EXPECT_EQ(command, c.command) << c.stop;
        if (command != CommandExit) continue;
        const int last = static_cast<int>(program.LastHistory.Times.back() / 1200 * 600);
        EXPECT_EQ(last < 100, c.stopped) << c.stop;
        EXPECT_EQ(CursorColumns(Shot("cursor.png"), 200), std::vector<int>{std::min(last, 600)}) << c.stop;
        EXPECT_EQ(MessagePixels(Shot("plain.png")) > 20, c.stopped) << c.stop;
    }
}

// The line's texts stay whole inside the window: with 8 ethnoses of the longest values
// they take two lines, the box grown upwards; every value is drawn (its colour is in the
// box), no text reaches into the margin at the right, and nothing outside the client area
// changes. The plain model's line stays one line below the zero line.
TEST_F(ResultWindowTest, CursorTextsOfEightEthnosesStayInsideTheWindow) {
    const struct {
        const char* name;
        std::string model;
        int lines;
    } cases[] = {
        {"8 ethnoses, the longest values",
         "Ethnoses: m 8\r\nLoss of P: KPe 0.005 0.005 0.005 0.005 0.005 0.005 0.005 0.005\r\n"
         "Passionarians: P -1.23456e+300 -1.23456e+300 -1.23456e+300 -1.23456e+300 -1.23456e+300 -1.23456e+300 "
         "-1.23456e+300 -1.23456e+300\r\nReference at 0: n0 1e-8\r\n",
         2},
        {"2 ethnoses", FlatModel(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Constants = ConstantsOf(c.model);
        Plot(ShotKey("plain.png") + "End" + ShotKey("cursor.png") + "F10", AllEthnosesSelector);
        const Picture plain = Shot("plain.png"), cursor = Shot("cursor.png");
        const CursorTextLayout layout = LayOutCursorTexts(program.Screen, CursorLineTexts(program.LastHistory,
                                                                                          Settings.CurveFlags, 600));
        EXPECT_EQ(layout.lines, c.lines);
        // One line fills the rows below the zero line; two grow the box over the plot.
        EXPECT_EQ(layout.top == 352, c.lines == 1) << layout.top;
        EXPECT_LE(layout.top, 352);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool inClient = x >= PlotClientX && x <= PlotClientX + PlotSpanPx && y >= PlotClientY &&
                                      y <= PlotClientY + PlotWindowHeight;
                if (!inClient) {
                    ASSERT_EQ(cursor.At(x, y), plain.At(x, y)) << x << ", " << y;
                }
            }
        }
        std::vector<bool> shown(16, false);
        for (int y = layout.top; y <= PlotWindowHeight; ++y) {
            for (int x = 0; x <= PlotSpanPx; ++x) {
                const uint32_t rgb = cursor.At(PlotClientX + x, PlotClientY + y);
                for (int colour = 0; colour < 16; ++colour) shown[colour] = shown[colour] || rgb == PaletteRgb(colour);
                if (x > PlotSpanPx - 4) {
                    ASSERT_EQ(rgb, PaletteRgb(CursorStripColour)) << "the right margin at " << x << ", " << y;
                }
            }
        }
        EXPECT_TRUE(shown[7]);  // t
        for (int k = 1; k <= Constants.m; ++k) EXPECT_TRUE(shown[EthnosColour(k)]) << "I" << k;
    }
}

// The CSV's rows as numbers, by the names of its header.
struct CsvTable {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
    int Column(const std::string& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
};

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

CsvTable ReadCsv(const std::string& text) {
    CsvTable table;
    std::stringstream in(text);
    std::string line;
    std::getline(in, line);
    table.names = Fields(line);
    while (std::getline(in, line)) table.rows.push_back(Fields(line));
    return table;
}

TEST_F(ResultWindowTest, CursorLineShowsTheCsvValuesOfTheLastStepAtItsColumnsTime) {
    const struct {
        const char* name;
        std::string model;
        uint8_t selector;
        bool allCurves;
    } cases[] = {
        {"bundled, ethnos 1, default curves", SourceFile("data/New_Mod.cf"), 1, false},
        {"bundled, ethnos 2, every curve", SourceFile("data/New_Mod.cf"), 2, true},
        {"bundled, all the ethnoses", SourceFile("data/New_Mod.cf"), AllEthnosesSelector, false},
        {"no reference for the intensity", "Ethnoses: m 1\r\nPassionarians: P 3\r\n", 1, false},
        {"values far past the plot's",
         "Ethnoses: m 2\r\nLoss of P: KPe 0.005 0.005\r\nPassionarians: P 1e308 10\r\nSubpassionarians: S 1e-300 1\r\n"
         "Reference at 0: n0 1\r\n",
         1, true},
    };
    const char* letters = "PSMOTCLI";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.Write("New_Mod.cf", c.model);
        const ProgramResult csv = RunEthnosim(scratch.path, "--csv -");
        ASSERT_EQ(csv.status, 0) << csv.errors;
        const CsvTable table = ReadCsv(csv.output);
        Constants = ConstantsOf(c.model);
        Settings.CurveFlags = StartCurveFlags;
        if (c.allCurves)
            for (int v = 1; v <= CurveCount; ++v) Settings.CurveFlags[v] = true;
        Plot("F10", c.selector);
        ASSERT_EQ(RowCount(program.LastHistory), table.rows.size());

        for (int column : {0, 1, 137, 300, 599, 600}) {
            // The CSV row of the latest step at or before the column's time.
            const double t = column / 600.0 * 1200;
            size_t row = 0;
            while (row + 1 < table.rows.size() && std::strtod(table.rows[row + 1][0].c_str(), nullptr) <= t) ++row;
            const std::vector<std::string>& fields = table.rows[row];
            std::vector<std::pair<std::string, uint8_t>> expected = {
                {std::string("t = ").append(ValueText(std::strtod(fields[0].c_str(), nullptr))), 7}};
            // A curve as the line names it, from the CSV's column of the plotted ethnos.
            const auto add = [&](const std::string& column, const std::string& shown, uint8_t colour) {
                const std::string& field = fields[static_cast<size_t>(table.Column(column))];
                if (!field.empty())
                    expected.emplace_back(shown + " " + ValueText(std::strtod(field.c_str(), nullptr)), colour);
            };
            if (c.selector == AllEthnosesSelector) {
                for (int k = 1; k <= Constants.m; ++k) {
                    const std::string name = std::string("I").append(std::to_string(k));
                    add(name, name, EthnosColour(k));
                }
            } else {
                for (int v = 1; v <= CurveCount; ++v) {
                    const std::string letter(1, letters[v - 1]);
                    if (Settings.CurveFlags[v]) add(letter + std::to_string(c.selector), letter, CurveColour(v));
                }
            }
            EXPECT_EQ(CursorLineTexts(program.LastHistory, Settings.CurveFlags, column), expected)
                << "column " << column;
        }
    }
}

// [SECTION] the pinned runs

// Model A (FlatModel()) pinned, then model B drawn over it: P of ethnos 1 at 8 and its
// State at 6 where A's were 5 and 10. S and M are the same in both.
class PinnedRunTest : public ResultWindowTest {
protected:
    void PinModelA(uint8_t selector = 1, uint16_t timeScale = 1200) {
        Settings.TimeScale = timeScale;
        Plot("F10", selector);
        PressF12();
        ASSERT_FALSE(program.PinnedRuns.empty());
        Settings.TimeScale = 1200;
        Constants = ConstantsOf(FlatModel(8, 6));
    }
    void ClearPins(const std::string& keys = "F10") {
        std::string error;
        EXPECT_TRUE(LoadKeyScript(keys, error)) << error;
        ClearPinnedRuns(program);
    }
};

TEST_F(PinnedRunTest, PinnedCurvesAreDottedUnderTheNewSolidOnesOnTheScreenOnly) {
    PinModelA();
    Plot("F10");
    EXPECT_TRUE(DottedAlong(RowOfValue(5), 15, 4, 596)) << "pinned P";
    EXPECT_TRUE(DottedAlong(RowOfValue(10), 12, 4, 596)) << "pinned State";
    EXPECT_TRUE(DottedAlong(RowOfValue(7.5), 1, 4, 596)) << "pinned Pass. intensity";
    EXPECT_TRUE(SolidAlong(RowOfValue(8), 15, 4, 600)) << "new P";
    EXPECT_TRUE(SolidAlong(RowOfValue(6), 12, 4, 600)) << "new State";
    EXPECT_TRUE(SolidAlong(RowOfValue(2.5), 14, 4, 600)) << "new S over the pinned one";
    // The page holds the new run alone: the same as without a pin.
    const std::vector<uint8_t> pinnedPage = PageBytes(Page);
    program.PinnedRuns.clear();
    Plot("F10");
    EXPECT_TRUE(PageBytes(Page) == pinnedPage);
    EXPECT_TRUE(NoneAlong(RowOfValue(5), 15, 4, 596));
}

// The lengths of the runs of `colour` and of the gaps between them along row y, from x1
// to x2, the run or gap cut by either end left out.
std::pair<std::vector<int>, std::vector<int>> RunsAndGaps(int y, uint8_t colour, int x1, int x2) {
    std::vector<int> runs, gaps;
    int x = x1;
    const bool first = ClientPixel(x1, y) == colour;
    while (x <= x2 && (ClientPixel(x, y) == colour) == first) ++x;  // a run or gap cut by the left end
    while (x <= x2) {
        const bool on = ClientPixel(x, y) == colour;
        int length = 0;
        while (x <= x2 && (ClientPixel(x, y) == colour) == on) ++x, ++length;
        if (x > x2) break;  // cut by the right end
        (on ? runs : gaps).push_back(length);
    }
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    std::sort(gaps.begin(), gaps.end());
    gaps.erase(std::unique(gaps.begin(), gaps.end()), gaps.end());
    return {runs, gaps};
}

// F12 pins the next run, up to four, each in its own pattern along the flat P; a fifth
// is refused with a note and drops none; Shift+F12 takes them all away.
TEST_F(PinnedRunTest, EachOfFourPinsHasItsOwnPatternAndClearingTakesThemAll) {
    const struct {
        double p1;  // P of ethnos 1 of the pinned run, half a pixel off a row's edge
        std::vector<int> runs, gaps;
    } pins[] = {{3.25, {2}, {2}}, {5.25, {6}, {3}}, {7.25, {1}, {2}}, {9.25, {1, 6}, {2}}};
    for (const auto& pin : pins) {
        Constants = ConstantsOf(FlatModel(pin.p1));
        Plot("F10");
        PressF12();
    }
    ASSERT_EQ(program.PinnedRuns.size(), MostPinnedRuns);
    Constants = ConstantsOf(FlatModel(11));
    Plot("F10");
    for (size_t p = 0; p < std::size(pins); ++p) {
        const auto [runs, gaps] = RunsAndGaps(RowOfValue(pins[p].p1), 15, 40, 596);
        EXPECT_EQ(runs, pins[p].runs) << "pin " << p + 1;
        EXPECT_EQ(gaps, pins[p].gaps) << "pin " << p + 1;
    }
    const std::string keys = "F10";
    std::string error;
    ASSERT_TRUE(LoadKeyScript(ShotKey("noted.png") + keys, error)) << error;
    EXPECT_EQ(PinLastRun(program), CommandExit);
    EXPECT_EQ(program.PinnedRuns.size(), MostPinnedRuns) << "a fifth is not taken";
    EXPECT_EQ(program.PinnedRuns.front().constants.InitP[1], 3.25) << "nor the first dropped";
    int yellow = 0;
    const Picture noted = Shot("noted.png");
    for (int y = 450; y < 480; ++y)
        for (int x = 0; x < 640; ++x) yellow += noted.At(x, y) == PaletteRgb(14);
    EXPECT_GT(yellow, 100) << "the note says so";
    ClearPins();
    EXPECT_TRUE(program.PinnedRuns.empty());
    for (const auto& pin : pins) EXPECT_TRUE(NoneAlong(RowOfValue(pin.p1), 15, 4, 596)) << pin.p1;
    EXPECT_TRUE(SolidAlong(RowOfValue(11), 15, 4, 600)) << "the plot drawn again";
}

// A pin is drawn under the plots of its own kind and ethnos only, on their axes whatever
// its span; a plot that leaves a pin out says so in a note.
TEST_F(PinnedRunTest, APinIsDrawnOnlyUnderPlotsOfItsOwnKindAndEthnos) {
    const struct {
        const char* name;
        uint8_t pinned, plotted;
        uint16_t span;
        int row;  // the pinned curve's client row
        uint8_t colour;
        int lastX;  // where its dots end
        const char* note;
    } cases[] = {
        {"the same ethnos", 1, 1, 1200, RowOfValue(5), 15, 596, ""},
        {"a span of 600 under 1200: the left half", 1, 1, 600, RowOfValue(5), 15, 296, ""},
        {"all the ethnoses under all", AllEthnosesSelector, AllEthnosesSelector, 1200, RowOfValue(7.5), CurveColour(1),
         596, ""},
        {"the second ethnos under the first", 2, 1, 1200, RowOfValue(10), 15, -1,
         "pin of the 2-nd ethnos not shown here"},
        {"the first under all", 1, AllEthnosesSelector, 1200, RowOfValue(5), 15, -1,
         "pin of the 1-st ethnos not shown here"},
        {"all under the first", AllEthnosesSelector, 1, 1200, RowOfValue(7.5), CurveColour(1), -1,
         "pin of all the ethnoses not shown here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Constants = ConstantsOf(FlatModel());
        program.PinnedRuns.clear();
        PinModelA(c.pinned, c.span);
        Constants = ConstantsOf(FlatModel(8, 6));
        Plot("F10", c.plotted);
        EXPECT_EQ(PinsNotShownNote(program.PinnedRuns, c.plotted), c.note);
        if (c.lastX < 0) {
            EXPECT_TRUE(NoneAlong(c.row, c.colour, 40, 596));
        } else {
            EXPECT_TRUE(DottedAlong(c.row, c.colour, 40, c.lastX));
            EXPECT_TRUE(NoneAlong(c.row, c.colour, c.lastX + 8, 596));
        }
    }
}

// A pin of "All the ethnoses" draws each ethnos in the ethnoses' colours, as the plot does.
TEST_F(PinnedRunTest, APinOfAllTheEthnosesDrawsEachEthnosInItsColour) {
    Constants = ConstantsOf(FlatModel());
    Constants.m = 3;  // a third ethnos of P alone, whose colour is not curve 3's
    Constants.KPe[3] = 0.005, Constants.InitP[3] = 3;
    program.PinnedRuns.clear();
    PinModelA(AllEthnosesSelector, 1200);
    Constants = ConstantsOf(FlatModel(8, 6));
    Plot("F10", AllEthnosesSelector);
    // Ethnos 2's intensity, 11, is the plot's own too: its solid curve covers the pin's.
    EXPECT_TRUE(DottedAlong(RowOfValue(7.5), EthnosColour(1), 40, 596));
    EXPECT_TRUE(DottedAlong(RowOfValue(3), EthnosColour(3), 40, 596));
}

// The note names the pins left out, by number where there are several, and their plot.
TEST(PinNoteTest, NamesThePinsLeftOutAndTheirPlot) {
    const auto pinsOf = [](std::vector<uint8_t> selectors) {
        std::vector<PinnedRun> pins(selectors.size());
        for (size_t p = 0; p < pins.size(); ++p) pins[p].history.EthnosSelector = selectors[p];
        return pins;
    };
    const struct {
        std::vector<uint8_t> pinned;
        const char* note;  // under a plot of the first ethnos
    } cases[] = {
        {{1}, ""},
        {{2}, "pin of the 2-nd ethnos not shown here"},
        {{1, AllEthnosesSelector}, "pin 2 of all the ethnoses not shown here"},
        {{2, 1, 2}, "pins 1, 3 of the 2-nd ethnos not shown here"},
        {{2, 3, 1, 1}, "pins 1, 2 of other plots not shown here"},
    };
    for (const auto& c : cases) EXPECT_EQ(PinsNotShownNote(pinsOf(c.pinned), 1), c.note);
}

TEST(PinLabelTest, NamesWhatDiffersFromTheConstantsInForce) {
    const ModelConstants now = ConstantsOf(FlatModel());
    const auto differing = [&](auto change) {
        PinnedRun pin;
        pin.constants = now;
        pin.history.TimeScale = 1200;
        change(pin);
        return pin;
    };
    const struct {
        const char* expected;
        PinnedRun pin;
    } cases[] = {
        {"as now", differing([](PinnedRun&) {})},
        {"KPm[1] 0.005 -> 0", differing([](PinnedRun& p) { p.constants.KPm[1] = 0.005; })},
        {"KPw[2,1] 0.1 -> 0 +1 more", differing([](PinnedRun& p) { p.constants.KPw[2][1] = 0.1, p.constants.n0 = 2; })},
        {"span 600 -> 1200", differing([](PinnedRun& p) { p.history.TimeScale = 600; })},
        {"m 1 -> 2 +1 more", differing([](PinnedRun& p) { p.constants.m = 1, p.constants.InitP[2] = 0; })},
    };
    for (const auto& c : cases) EXPECT_EQ(PinDifferences(c.pin, now, 1200), c.expected);
}

// The pins' line stands in its row below the key line, in the labels' grey, only on a
// plot that shows a pin.
TEST_F(PinnedRunTest, ThePinsLineStandsBelowTheKeyLineWhereAPinIsShown) {
    const auto greyInRow = [] {
        int grey = 0;
        for (int y = PinLabelsRow; y < PinLabelsRow + 12; ++y)
            for (int x = 0; x <= 300; ++x) grey += ClientPixel(x, y) == 7;
        return grey;
    };
    Plot("F10");
    EXPECT_EQ(greyInRow(), 0);
    PinModelA();
    Plot("F10");
    EXPECT_GT(greyInRow(), 30);
    Plot("F10", 2);
    EXPECT_EQ(greyInRow(), 0) << "the pin is of the 1-st ethnos";
}

TEST_F(PinnedRunTest, TheWindowTitleSaysSoAndThePageHeadingStays) {
    const ResultPlot pinned = DrawPlotWindowAndGrids(program.Screen, Page, program.PageFont, Settings, Settings.YScale,
                                                     1, 1);
    EXPECT_EQ(pinned.WindowTitle, "The 1-st ethnos, pinned run dotted");
    EXPECT_EQ(
        DrawPlotWindowAndGrids(program.Screen, Page, program.PageFont, Settings, Settings.YScale, 1, 3).WindowTitle,
        "The 1-st ethnos, 3 pinned runs dotted");
    EXPECT_EQ(pinned.PlotTitle, "The 1-st ethnos");
    const std::vector<uint8_t> pinnedHeading = PageBytes(Page);
    const ResultPlot plain = DrawPlotWindowAndGrids(program.Screen, Page, program.PageFont, Settings, Settings.YScale,
                                                    1, 0);
    EXPECT_EQ(plain.WindowTitle, "The 1-st ethnos");
    EXPECT_TRUE(PageBytes(Page) == pinnedHeading);
}

TEST_F(PinnedRunTest, CommandsAfterF12ComeBackToThePlotNotToF12) {
    const auto loop = [&](const std::string& keys) {
        program.PinnedRuns.clear();
        Settings.TimeScale = 1200;
        Commands = {};
        Commands.PendingCommand = CommandFirstPlot;
        std::string error;
        ASSERT_TRUE(LoadKeyScript(keys, error)) << error;
        RunCommandLoop(program);
    };
    // Enter in the time scale dialog draws the plot again with the pin kept.
    loop("F12 F7 Backspace Backspace Backspace Backspace 600 Enter F10");
    ASSERT_EQ(program.PinnedRuns.size(), 1u);
    EXPECT_EQ(program.PinnedRuns[0].history.TimeScale, 1200);
    EXPECT_EQ(program.LastHistory.TimeScale, 600);
    for (const char* keys : {"F12 F12 F10", "F12 F12 Shift+F12 F12 F10", "F12 F12 X F12 F10", "F12 F12 x F12 F10"}) {
        loop(keys);
        EXPECT_EQ(program.PinnedRuns.size(), std::string(keys).find('X') != std::string::npos ||
                                                     std::string(keys).find('x') != std::string::npos ||
                                                     std::string(keys).find("Shift") != std::string::npos
                                                 ? 1u
                                                 : 2u)
            << keys;
    }
    // Before the first plot there is no run to pin.
    program = ProgramState{};
    Constants = ConstantsOf(FlatModel());
    std::string error;
    ASSERT_TRUE(LoadKeyScript("F10", error)) << error;
    EXPECT_EQ(PinLastRun(program), CommandExit);
    EXPECT_TRUE(program.PinnedRuns.empty());
}

// The cursor's line reads each shown pin's value beside the current one, at the same
// time, and nothing of a pin the plot leaves out.
TEST_F(PinnedRunTest, CursorLineReadsTheShownPinsBesideTheRun) {
    PinModelA();
    Constants = ConstantsOf(FlatModel(8, 6));
    Settings.CurveFlags = {};
    Settings.CurveFlags[1] = true;
    Plot("F10");
    using Texts = std::vector<std::pair<std::string, uint8_t>>;
    EXPECT_EQ(CursorLineTexts(program.LastHistory, Settings.CurveFlags, 300, nullptr, nullptr, &program.PinnedRuns),
              (Texts{{"t = 600", 7}, {"P 8 p1 5", 15}}));
    Plot("F10", 2);
    EXPECT_EQ(CursorLineTexts(program.LastHistory, Settings.CurveFlags, 300, nullptr, nullptr, &program.PinnedRuns),
              (Texts{{"t = 600", 7}, {"P 10", 15}}));
}

// The cursor's line has a colour no curve, grid or label has, and stands whole over a
// vertical grid line; its texts stand on a black strip.
TEST_F(ResultWindowTest, CursorLineStandsOverAGridLineInAColourOfItsOwn) {
    for (int curve = 1; curve <= CurveCount; ++curve) EXPECT_NE(CurveColour(curve), CursorLineColour) << curve;
    EXPECT_NE(CursorLineColour, 0);  // the grid's
    EXPECT_NE(CursorLineColour, 7);  // the labels'
    // Span 1200: a grid line every 100, at column 50; Home Right x 50 puts the cursor there.
    std::string keys = "Home";
    for (int i = 0; i < 50; ++i) keys.append(" Right");
    Plot(keys + ShotKey("cursor.png") + "F10");
    const Picture shot = Shot("cursor.png");
    for (int y = 0; y < PlotZeroY; ++y) {
        ASSERT_EQ(shot.At(PlotClientX + 50, PlotClientY + y), PaletteRgb(CursorLineColour)) << y;
    }
    int strip = 0;
    for (int x = 0; x <= PlotSpanPx; ++x) strip += shot.At(PlotClientX + x, PlotClientY + 369) == PaletteRgb(0);
    EXPECT_GT(strip, 580);
}

// [SECTION] the ethnoses' key

TEST_F(ResultWindowTest, AllTheEthnosesNamesEachEthnosInItsColourLeftToRight) {
    // The leftmost column of each colour in the key's rows, below the time labels, on
    // the body colour laid under the key (the grid's black dots stay out of it).
    const auto leftmost = [](uint8_t colour) {
        for (int x = 0; x <= 300; ++x)
            for (int y = 12; y <= 22; ++y)
                if (ClientPixel(x, y) == colour) return x;
        return -1;
    };
    for (int m : {1, 2, 5, 8}) {
        Constants.m = m;
        Plot("F10", AllEthnosesSelector);
        int before = leftmost(7);  // "Ethnoses:" in the labels' grey comes first
        EXPECT_GE(before, 0) << m;
        for (int k = 1; k <= m; ++k) {
            const int at = leftmost(EthnosColour(k));
            EXPECT_GT(at, before) << m << ": ethnos " << k;
            before = at;
        }
        if (m < 8) {
            EXPECT_EQ(leftmost(EthnosColour(m + 1)), -1) << m;
        }
    }
    Plot("F10", 1);
    EXPECT_EQ(leftmost(EthnosColour(1)), -1) << "a plot of one ethnos has no key";
}

}  // namespace
