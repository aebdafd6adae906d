// The Constants window (F11): its lines, the changes by the keys and by typing, the run
// after a change beside a --set run of the same value (its CSV values bit for bit, its
// picture pixel for pixel outside the window), scrolling, closing, the ethnos it is
// about, and what F2 and F9 make of a change afterwards.
#include "commands/constants_window.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "batch/chain_runs.h"
#include "batch/constant_fit.h"
#include "batch/ensemble_chain.h"
#include "batch/observations.h"
#include "batch/payoff.h"
#include "batch/payoff_points.h"
#include "commands/command_keys.h"
#include "commands/constants_window_internal.h"
#include "commands/plot_command.h"
#include "commands/program_state.h"
#include "commands/uncertain_chain.h"
#include "commands/uncertain_fit.h"
#include "commands/uncertainty.h"
#include "constants/constant_keys.h"
#include "constants/constants_file_parser.h"
#include "constants/model_saver.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "simulation/lane_run.h"
#include "simulation/run_history.h"
#include "test_support.h"

namespace {

// The window and its shadow lie inside this part of the screen, right of the plot's
// first two thirds and above y 340.
constexpr int WindowAreaLeft = 432, WindowAreaTop = 62, WindowAreaBottom = 340;
constexpr uint32_t White = 0xFFFFFF, LightGrey = 0xC6C6C6;
constexpr int PlotTitleX = 20 + 550, PlotTitleY = 40 + 10;  // in the result window's title bar

ConstantEntry Entry(const char* key, int row = 0, int column = 0) { return {FindConstantKey(key), row, column}; }

bool Same(const ConstantEntry& a, const ConstantEntry& b) {
    return a.key == b.key && a.row == b.row && a.column == b.column;
}

// The shortest text that reads back as `value`, as --set takes it.
std::string Shortest(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// --set KEY=... for a vector of two ethnoses.
std::string SetVector(const char* key, const EthnosVector& values) {
    return std::string("--set ") + Quoted(std::string(key) + "=" + Shortest(values[1]) + " " + Shortest(values[2]));
}

// The program's state with the bundled model, and the window run in it by a key script.
class ConstantsWindowTest : public ::testing::Test, public TestProgram {
protected:
    ModelConstants bundled;
    void SetUp() override {
        ResetScreenAndKeys();
        SetUpStandardPage(Page);
        TextFile file = TextFileFromBytes(SourceFile("data/New_Mod.cf"));
        ReadConstantsText(Constants, file, [](const std::string& report) { ADD_FAILURE() << report; });
        bundled = Constants;
    }
    void TearDown() override { DropKeyScript(); }
    // The observations of data/examples/observations.csv, made from a run of the bundled
    // model with KPm[1] and KPo[1] up by 20 %.
    void Observe() {
        Observations observed;
        std::string error;
        ASSERT_TRUE(ReadObservationsText(SourceFile("data/examples/observations.csv"), Constants.m, Settings.TimeScale,
                                         observed, error))
            << error;
        program.Observed = observed;
    }
    uint8_t Window(const std::string& keys) {
        std::string error;
        EXPECT_TRUE(LoadKeyScript(keys, error)) << error;
        return ShowConstantsWindow(program);
    }
};

// U on KPm[1] (the second line) opens its range, the value +-10 % offered; Enter takes a
// range, other text is edited again, Esc leaves the entry unmarked, U again unmarks it.
TEST_F(ConstantsWindowTest, UMarksTheChosenEntryWithARangeAndUAgainUnmarksIt) {
    const std::string wipe =
        "Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace";
    const struct {
        std::string keys;
        const char* range;  // of KPm[1]; nullptr: unmarked
        // clang-format off
    } cases[] = {
        {"U Enter", "0.0045:0.0055"},
        {"U Esc", nullptr},
        {"U Enter U", nullptr},
        {"U Enter U U Enter", "0.0045:0.0055"},
        {"U " + wipe + " 1e-3:.25 Enter", "0.001:0.25"},
        {"U " + wipe + " 1:2:3 Enter Backspace Backspace Enter", "1:2"},  // edited again, then taken
        {"U " + wipe + " 5 Enter Esc", nullptr},
        {"U Enter Right", "0.0045:0.0055"},  // a changed value keeps its range
    };
    // clang-format on
    for (const auto& c : cases) {
        Constants = bundled;
        program.Uncertain = Uncertainty{};
        EXPECT_EQ(Window("Down " + c.keys + " Esc F10"), CommandExit) << c.keys;
        const SweepAxis* range = FindUncertainRange(program.Uncertain, Entry("KPm", 1));
        ASSERT_EQ(range != nullptr, c.range != nullptr) << c.keys;
        EXPECT_EQ(range ? RangeText(*range) : "", c.range ? c.range : "") << c.keys;
        EXPECT_LE(program.Uncertain.ranges.size(), 1u) << c.keys;
    }
}

// F fits the marked entries from the values in force: the fit of FitEntries with the
// same entries, boxes, start, seed and variances' weights, its values put into the
// constants as changes. An Esc that counts as waiting after N of the fit's key tests
// stops it there, the best point of its first N + 1 rounds kept, as a watch that stops
// at that round keeps it; another key neither stops it nor stays for the window.
TEST_F(ConstantsWindowTest, FKeepsTheFitOfTheMarkedEntriesAndEscStopsItAtItsBestSoFar) {
    Observe();
    const std::vector<ConstantEntry> entries = ConstantsWindowEntries(Constants, 1);
    int kpo = 0;
    while (ConstantEntryLabel(entries[static_cast<size_t>(kpo)]) != "KPo[1]") ++kpo;
    std::string toKpo;
    for (int line = 1; line < kpo; ++line) toKpo += " Down";
    std::string wipe;  // over the longest range offered, "0.00315:0.00385"
    for (int i = 0; i < 16; ++i) wipe += " Backspace";
    Window("Down U" + wipe + " 0.004:0.008 Enter" + toKpo + " U" + wipe + " 0.0028:0.0056 Enter Esc F10");
    ASSERT_EQ(program.Uncertain.ranges.size(), 2u);
    const ModelConstants marked = Constants;

    PayoffData data;
    std::string error;
    ASSERT_TRUE(MakePayoffData(*program.Observed, {}, data, error)) << error;
    const auto directFit = [&](uint64_t stopAtRound) {
        Model base = model;
        base.Constants = marked;
        PayoffPoints payoffs(base, data, program.Uncertain.ranges, {Settings.TimeScale, 0, WidestLaneKind()});
        const std::vector<double> start{marked.KPm[1], marked.KPo[1]};
        uint64_t rounds = 0;
        return FitEntries(payoffs, start, {1, 0}, [&](const FitProgress&) { return ++rounds != stopAtRound; });
    };
    const struct {
        const char* keys;
        uint64_t stopAtRound;                                                                // 0: never
    } cases[] = {{"F", 0}, {"F after:0 Esc", 1}, {"F after:2 Esc", 3}, {"F after:1 x", 0}};  // x is dropped
    for (const auto& c : cases) {
        Constants = marked;
        program.ChangedConstants.clear();
        const FitResult expected = directFit(c.stopAtRound);
        ASSERT_EQ(expected.stopped, c.stopAtRound != 0) << c.keys;
        ASSERT_LT(expected.payoff, expected.startPayoff) << c.keys;
        Window(std::string(c.keys) + " Esc F10");
        EXPECT_EQ(Constants.KPm[1], expected.values[0]) << c.keys;
        EXPECT_EQ(Constants.KPo[1], expected.values[1]) << c.keys;
        EXPECT_EQ(Constants.KPm[2], marked.KPm[2]) << c.keys;
        ASSERT_EQ(program.ChangedConstants.size(), 2u) << c.keys;
        EXPECT_TRUE(Same(program.ChangedConstants[0], Entry("KPm", 1))) << c.keys;
        EXPECT_TRUE(Same(program.ChangedConstants[1], Entry("KPo", 1))) << c.keys;
    }
}

// F's fit is the command line's --fit --seed 1 with the ranges as --free boxes: the
// values of its table, to the last bit.
TEST_F(ConstantsWindowTest, FFitsAsTheCommandLinesFitWithTheRangesAsItsBoxes) {
    Observe();
    Window("Down U Enter Down Down Down U Enter F Esc F10");
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    scratch.Write("observations.csv", SourceFile("data/examples/observations.csv"));
    const ProgramResult fit = RunEthnosim(scratch.path, "--fit --data observations.csv --seed 1 --free " +
                                                            Quoted("KPm[1]=0.0045:0.0055") + " --free " +
                                                            Quoted("KPo[1]=0.00315:0.00385"));
    ASSERT_EQ(fit.status, 0) << fit.errors;
    const std::vector<std::string> lines = Split(fit.output, '\n');
    ASSERT_GE(lines.size(), 3u) << fit.output;
    const auto fitted = [](const std::string& line) {  // "KPm[1]  0.005  0.0060012  ...": the third word
        std::vector<std::string> words;
        for (const std::string& word : Split(line, ' '))
            if (!word.empty()) words.push_back(word);
        return words.size() > 2 ? words[2] : "";
    };
    EXPECT_EQ(fitted(lines[1]), Shortest(Constants.KPm[1])) << fit.output;
    EXPECT_EQ(fitted(lines[2]), Shortest(Constants.KPo[1])) << fit.output;
    EXPECT_NE(Constants.KPm[1], bundled.KPm[1]);
}

// M after F: the chain of the command line's --mcmc from the fitted point (200 steps,
// seed 1, sigma the best at the fit), whose last 1000 positions become the bands' runs,
// the title saying so; an Esc before the burn-in ends leaves none, and a change of the
// marks drops them.
TEST_F(ConstantsWindowTest, MDrawsTheChainsPosteriorAsTheBandsUntilTheMarksChange) {
    Observe();
    Window("Down U Enter Down Down Down U Enter F Esc F10");
    const ModelConstants fitted = Constants;
    PayoffData data;
    std::string error;
    ASSERT_TRUE(MakePayoffData(*program.Observed, {}, data, error)) << error;
    PayoffPoints payoffs(model, data, program.Uncertain.ranges, {Settings.TimeScale, 0, WidestLaneKind()});
    const std::vector<double> start{fitted.KPm[1], fitted.KPo[1]};
    double startPayoff = 0;
    payoffs.Evaluate(start, std::span<double>(&startPayoff, 1));
    ChainRun expected;
    ASSERT_TRUE(MakeChainRun({200, 0, 0, 1, 100}, payoffs, start, startPayoff, expected, error)) << error;
    const RunDesign design = PosteriorDesign(expected.chain, 1000);

    Window("M Esc F10");
    ASSERT_TRUE(program.Uncertain.posterior.has_value());
    EXPECT_EQ(program.Uncertain.posterior->points, design.points);
    EXPECT_EQ(BandDesign(program.Uncertain).points, design.points);
    EXPECT_EQ(BandsTitleNote(program.Uncertain), ", posterior bands of 1000 samples");
    EXPECT_EQ(Constants.KPm[1], fitted.KPm[1]);       // the chain moves no value
    Window("Down Down Down Down U Enter U Esc F10");  // KPe[1] marked and unmarked
    EXPECT_FALSE(program.Uncertain.posterior.has_value());
    EXPECT_EQ(BandsTitleNote(program.Uncertain), ", bands of 1000 runs, seed 1");
    Window("M after:10 Esc Esc F10");  // stopped in the burn-in
    EXPECT_FALSE(program.Uncertain.posterior.has_value());
}

// F has nothing to fit without observations, without marks or with a range that is no
// box, and says what is missing.
TEST_F(ConstantsWindowTest, FWithoutObservationsOrMarksFitsNothingAndSaysWhy) {
    const std::string backwards = "The range of KPm[1] to fit: FROM must be below TO";
    const struct {
        bool observed;
        const char* marking;  // the keys of U on KPm[1]; empty: unmarked
        std::string note;
    } cases[] = {
        {false, "U Enter", NoObservationsNote},
        {true, "", NoEntriesToFitNote},
        {false, "", NoObservationsNote},
        {true,
         "U Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace "
         "Backspace Backspace Backspace Backspace 0.006:0.004 Enter",
         backwards},
        {true,
         "U Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace "
         "Backspace Backspace Backspace Backspace 0.005:0.005 Enter",
         backwards},
    };
    for (const auto& c : cases) {
        Constants = bundled;
        program.Observed.reset();
        program.Uncertain = Uncertainty{};
        program.ChangedConstants.clear();
        if (c.observed) Observe();
        if (c.marking[0] != '\0') Window(std::string("Down ") + c.marking + " Esc F10");
        std::string note;
        EXPECT_FALSE(FitUncertainEntries(program, {}, note)) << c.note;
        EXPECT_EQ(note, c.note);
        Window("Down F Esc F10");
        EXPECT_EQ(Constants.KPm[1], bundled.KPm[1]) << c.note;
        EXPECT_TRUE(program.ChangedConstants.empty()) << c.note;
    }
}

TEST_F(ConstantsWindowTest, TheFitsMessagesGiveItsEntriesEvaluationsAndPayoffs) {
    FitResult fit;
    fit.startPayoff = 41.23;
    fit.payoff = 0.87349;
    fit.evaluations = 412;
    FitResult stopped = fit;
    stopped.stopped = true;
    const double values[] = {1, 2};
    EXPECT_EQ(FitProgressText(3, FitProgress{212, 0.87349, values}),
              "Fitting 3 entries: 212 evaluations, payoff 0.873");
    EXPECT_EQ(FitOutcomeText(3, fit), "Fitted 3 entries: payoff 41.2 -> 0.873, 412 evaluations");
    EXPECT_EQ(FitOutcomeText(1, fit), "Fitted 1 entry: payoff 41.2 -> 0.873, 412 evaluations");
    EXPECT_EQ(FitOutcomeText(2, stopped), "Fit stopped by Esc: payoff 41.2 -> 0.873, 412 evaluations");
}

TEST_F(ConstantsWindowTest, LinesFollowTheKeyTableWithTheEthnosRowOfEveryMatrix) {
    for (int m : {2, 8}) {
        Constants.m = static_cast<uint8_t>(m);
        const std::vector<ConstantEntry> entries = ConstantsWindowEntries(Constants, 2);
        // 24 vectors, 9 matrices of m columns, the 8 initial values, Nn and n0; no m.
        ASSERT_EQ(entries.size(), static_cast<size_t>(24 + 9 * m + 8 + 2)) << m;
        EXPECT_EQ(ConstantEntryLabel(entries.front()), "KPii[2]");
        EXPECT_EQ(ConstantEntryLabel(entries[23]), "O1[2]");
        EXPECT_EQ(ConstantEntryLabel(entries[24]), "KPw[2,1]");
        EXPECT_EQ(ConstantEntryLabel(entries[24 + m - 1]), "KPw[2," + std::to_string(m) + "]");
        EXPECT_EQ(ConstantEntryLabel(entries[24 + m]), "KPt[2,1]");
        EXPECT_EQ(ConstantEntryLabel(entries[24 + 9 * m]), "P[2]");
        EXPECT_EQ(ConstantEntryLabel(entries[24 + 9 * m + 7]), "dP[2]");
        EXPECT_EQ(ConstantEntryLabel(entries[entries.size() - 2]), "Nn");
        EXPECT_EQ(ConstantEntryLabel(entries.back()), "n0");
        for (const ConstantEntry& entry : entries) EXPECT_NE(entry.key->kind, ConstantKind::EthnosCount);
    }
}

// Down chooses KPm[1], the second line; the keys change it and only it, in double arithmetic.
TEST_F(ConstantsWindowTest, KeysAndTypedValuesChangeTheChosenValueExactly) {
    const double v = bundled.KPm[1];
    const struct {
        std::string keys;
        double value;
        // clang-format off
    } cases[] = {
        {"Right", v * 1.1},
        {"Left", v / 1.1},
        {"+", v * 1.01},
        {"-", v / 1.01},
        {"Right Right Left", v * 1.1 * 1.1 / 1.1},
        {"1.5e-3 Enter", 0.0015},
        {".25 Enter", 0.25},
        {"Enter -2E+1 Enter", -20},
        {"1e Enter 5 Enter", 1e5},             // "1e" is refused and edited on: "1e5"
        {"Enter Enter 3 Enter", 3},            // so is the empty field
        {"7 Esc", v},                          // Esc in the field leaves the value
        {"7 Esc Right", v * 1.1},              // and the window open
        {"Up Up Down Right", v * 1.1},         // no wrapping at the top
        {"Enter " + Shortest(v) + " Enter", v},  // the value in force again is no change
    };
    // clang-format on
    for (const auto& c : cases) {
        Constants = bundled;
        program.ChangedConstants.clear();
        EXPECT_EQ(Window("Down " + c.keys + " Esc F10"), CommandExit) << c.keys;
        EXPECT_EQ(Constants.KPm[1], c.value) << c.keys;
        EXPECT_EQ(Constants.KPm[2], bundled.KPm[2]) << c.keys;
        EXPECT_EQ(Constants.KPii[1], bundled.KPii[1]) << c.keys;
        const bool changed = c.value != v;
        ASSERT_EQ(program.ChangedConstants.size(), changed ? 1u : 0u) << c.keys;
        if (changed) {
            EXPECT_TRUE(Same(program.ChangedConstants[0], Entry("KPm", 1))) << c.keys;
        }
    }
}

TEST_F(ConstantsWindowTest, ScrollingReachesTheLastLineAndBack) {
    const std::vector<ConstantEntry> entries = ConstantsWindowEntries(Constants, 1);
    const struct {
        const char* keys;
        ConstantEntry chosen;
    } cases[] = {
        {"End", Entry("n0")},
        {"End Down", Entry("n0")},
        {"End Up", Entry("Nn")},
        {"End Home", Entry("KPii", 1)},
        {"PgDn PgDn PgUp PgUp", Entry("KPii", 1)},
        {"End PgUp PgDn", Entry("n0")},
        {"PgDn PgUp Down", Entry("KPm", 1)},
        {"PgDn PgDn PgDn PgDn PgDn PgDn PgDn", Entry("n0")},
    };
    for (const auto& c : cases) {
        Constants = bundled;
        program.ChangedConstants.clear();
        Window(std::string(c.keys) + " Right Esc F10");
        ASSERT_EQ(program.ChangedConstants.size(), 1u) << c.keys;
        EXPECT_EQ(ConstantEntryLabel(program.ChangedConstants[0]), ConstantEntryLabel(c.chosen)) << c.keys;
        EXPECT_EQ(EntryValue(Constants, c.chosen), EntryValue(bundled, c.chosen) * 1.1) << c.keys;
    }
    // A page further from the top is the line a page below.
    Constants = bundled;
    program.ChangedConstants.clear();
    Window("PgDn Up Right Esc F10");
    ASSERT_EQ(program.ChangedConstants.size(), 1u);
    const ConstantEntry paged = program.ChangedConstants[0];
    Constants = bundled;
    program.ChangedConstants.clear();
    Window("PgDn PgDn PgUp Up Right Esc F10");
    ASSERT_EQ(program.ChangedConstants.size(), 1u);
    EXPECT_EQ(ConstantEntryLabel(program.ChangedConstants[0]), ConstantEntryLabel(paged));
    EXPECT_NE(ConstantEntryLabel(paged), "KPii[1]");
}

// Backspace puts the chosen value back to the one read, Delete every changed one, and
// neither is a change any longer; Backspace on a value unchanged does nothing.
TEST_F(ConstantsWindowTest, BackspaceAndDeletePutTheValuesReadBack) {
    const double kpm = bundled.KPm[1], kpsp = bundled.KPsp[1];
    const struct {
        const char* keys;  // KPm[1] is the second line, KPsp[1] the third
        double kpm, kpsp;
        std::vector<const char*> changed;
    } cases[] = {
        {"Down Right Backspace", kpm, kpsp, {}},
        {"Down Right Down Right Backspace", kpm * 1.1, kpsp, {"KPm[1]"}},
        {"Down Right Down Right Up Backspace", kpm, kpsp * 1.1, {"KPsp[1]"}},
        {"Down Right Down Backspace", kpm * 1.1, kpsp, {"KPm[1]"}},
        {"Down Right Down Right Delete", kpm, kpsp, {}},
        {"Down 7 Enter Backspace Left", kpm / 1.1, kpsp, {"KPm[1]"}},
    };
    program.ConstantsAsRead = bundled;
    for (const auto& c : cases) {
        Constants = bundled;
        program.ChangedConstants.clear();
        Window(std::string(c.keys) + " Esc F10");
        EXPECT_EQ(Constants.KPm[1], c.kpm) << c.keys;
        EXPECT_EQ(Constants.KPsp[1], c.kpsp) << c.keys;
        std::vector<std::string> changed;
        for (const ConstantEntry& entry : program.ChangedConstants) changed.push_back(ConstantEntryLabel(entry));
        EXPECT_EQ(changed, std::vector<std::string>(c.changed.begin(), c.changed.end())) << c.keys;
    }
    // The value read is the one the file gave, not the bundled model's.
    program.ConstantsAsRead.KPm[1] = 0.25;
    Window("Down Right Backspace Esc F10");
    EXPECT_EQ(Constants.KPm[1], 0.25);
}

// The changes are the program's: a later window adds to them, each entry once.
TEST_F(ConstantsWindowTest, ChangesAreRememberedOnceEachAcrossWindows) {
    Window("Down Right Esc F10");
    Window("End Left Esc F10");
    Window("Down + Esc F10");
    ASSERT_EQ(program.ChangedConstants.size(), 2u);
    EXPECT_TRUE(Same(program.ChangedConstants[0], Entry("KPm", 1)));
    EXPECT_TRUE(Same(program.ChangedConstants[1], Entry("n0")));
    EXPECT_EQ(Constants.KPm[1], bundled.KPm[1] * 1.1 * 1.01);
    EXPECT_EQ(Constants.n0, bundled.n0 / 1.1);
}

// The window is about the ethnos plotted last, ethnos 1 after "All the ethnoses" or before any plot.
TEST_F(ConstantsWindowTest, TheWindowIsAboutThePlottedEthnos) {
    const struct {
        int plotted;  // -1: no plot yet
        int ethnos;
    } cases[] = {{-1, 1}, {1, 1}, {2, 2}, {0, 1}};
    for (const auto& c : cases) {
        Constants = bundled;
        program.ChangedConstants.clear();
        program.LastHistory = RunHistory{};
        if (c.plotted >= 0) PlotWholeRun(program, Settings.YScale, static_cast<uint8_t>(c.plotted));
        Window("Right Esc F10");
        EXPECT_EQ(Constants.KPii[c.ethnos], bundled.KPii[c.ethnos] * 1.1) << c.plotted;
        EXPECT_EQ(Constants.KPii[3 - c.ethnos], bundled.KPii[3 - c.ethnos]) << c.plotted;
        EXPECT_EQ(program.LastHistory.EthnosSelector, c.ethnos) << c.plotted;  // the plot under it
    }
}

TEST_F(ConstantsWindowTest, CommandKeysLeaveTheWindowAndEscOrF11LeaveThePlotWaiting) {
    EXPECT_EQ(Window("Right F5"), CommandLegend);
    EXPECT_EQ(Window("F12"), CommandPinRun);
    EXPECT_EQ(Window("H"), CommandKeysHelp);
    Commands.PreviousCommand = CommandFirstPlot;
    EXPECT_EQ(Window("Esc Esc"), CommandFirstPlot);  // the plot's wait answers Esc
    EXPECT_EQ(Window("F11 F6"), CommandYScale);
    // The digits are typed, not plots of an ethnos.
    EXPECT_EQ(Window("5 Enter F10"), CommandExit);
    EXPECT_EQ(Constants.KPii[1], 5);
}

// Right on KPm[1], and the run under the window: its values are those of a --csv run
// with --set KPm to the same value, bit for bit.
TEST_F(ConstantsWindowTest, TheRunAfterAChangeIsTheRunOfTheSetValue) {
    Window("Down Right Esc F10");
    ASSERT_EQ(Constants.KPm[1], bundled.KPm[1] * 1.1);
    const RunHistory& history = program.LastHistory;

    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    const ProgramResult csv = RunEthnosim(scratch.path, "--csv - " + SetVector("KPm", Constants.KPm));
    ASSERT_EQ(csv.status, 0) << csv.errors;
    const std::vector<std::string> rows = Split(csv.output, '\n');
    ASSERT_EQ(rows.size(), RowCount(history) + 2);  // the header, and the empty end of the last line
    const int m = history.m;
    for (size_t row = 0; row < RowCount(history); ++row) {
        const std::vector<std::string> fields = Split(rows[row + 1], ',');
        ASSERT_EQ(fields.size(), static_cast<size_t>(1 + 8 * m)) << row;
        ASSERT_EQ(fields[0], Shortest(history.Times[row])) << row;
        for (int e = 1; e <= m; ++e) {
            for (int v = 1; v <= 8; ++v) {
                double value = 0;
                const std::string expected = HistoryValue(history, row, v, e, value) ? Shortest(value) : "";
                ASSERT_EQ(fields[static_cast<size_t>(8 * (e - 1) + v)], expected) << row << " " << e << " " << v;
            }
        }
    }
}

// The same program driven by keys, and its pictures.
class ConstantsWindowProgramTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    ModelConstants bundled;
    void SetUp() override {
        scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
        TextFile file = TextFileFromBytes(SourceFile("data/New_Mod.cf"));
        ReadConstantsText(bundled, file, [](const std::string& report) { ADD_FAILURE() << report; });
    }
    void Run(const std::string& keys, const std::string& arguments = "", const std::string& launcher = "") {
        const ProgramResult result = RunEthnosim(scratch.path, arguments + " --headless --keys " + Quoted(keys),
                                                 launcher);
        ASSERT_EQ(result.status, 0) << keys << "\n" << result.errors;
    }
    Picture Shot(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture;
    }
    // The pixels that differ, the window's part of the screen left out or not.
    static int Differences(const Picture& a, const Picture& b, bool outsideWindow) {
        int count = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool inWindow = x >= WindowAreaLeft && y >= WindowAreaTop && y <= WindowAreaBottom;
                if (!(outsideWindow && inWindow) && a.At(x, y) != b.At(x, y)) ++count;
            }
        }
        return count;
    }
};

TEST_F(ConstantsWindowProgramTest, ARightRedrawsTheCurvesOfTheSetValueUnderTheWindow) {
    EthnosVector kpm = bundled.KPm;
    kpm[1] = kpm[1] * 1.1;
    Run("F2 shot:before.png F11 shot:open.png Down Right shot:window.png Esc shot:closed.png F2 shot:again.png F10");
    Run("F2 shot:set.png F10", SetVector("KPm", kpm));
    const Picture before = Shot("before.png"), open = Shot("open.png"), window = Shot("window.png");
    const Picture set = Shot("set.png");
    EXPECT_EQ(Differences(before, open, true), 0);                          // opening draws the same plot under it
    EXPECT_GT(Differences(before, window, true), 100);                      // the curves changed
    EXPECT_EQ(Differences(window, set, true), 0);                           // into those of the --set value
    EXPECT_EQ(window.At(WindowAreaLeft + 100, WindowAreaTop + 10), White);  // the window is active
    // Esc takes the window away and leaves the plot waiting; F2 then plots the value still.
    EXPECT_EQ(Differences(Shot("closed.png"), set, false), 0);
    EXPECT_EQ(Differences(Shot("again.png"), set, false), 0);
}

TEST_F(ConstantsWindowProgramTest, AllTheEthnosesOpenTheWindowOverThePlotOfEthnosOne) {
    // Esc in the legend goes back to the command before it, the window; Esc there to the plot.
    Run("F2 shot:first.png F4 F11 shot:window.png F5 shot:left.png Esc Esc F2 F5 shot:legend.png Esc F10");
    EXPECT_EQ(Differences(Shot("first.png"), Shot("window.png"), true), 0);
    // A command key takes the window away and leaves the plot under the next window as
    // its own wait would have left it.
    const Picture legend = Shot("legend.png");
    EXPECT_EQ(Differences(legend, Shot("left.png"), false), 0);
    EXPECT_EQ(legend.At(PlotTitleX, PlotTitleY), LightGrey);
}

// Closed with Esc or F11, the window leaves the plot as the command that the legend's
// and the scale dialogs' Enter, and Esc, return to: they draw the plot, not the window.
TEST_F(ConstantsWindowProgramTest, AfterTheWindowIsClosedEnterInADialogDrawsThePlot) {
    const struct {
        const char* closing;  // the window opened over the plot of F2, and closed
        const char* keys;     // then, as straight after F2
    } cases[] = {
        {"F11 Esc", "F5 Enter"}, {"F11 Esc", "F6 Enter"}, {"F11 F11", "F7 Enter"},
        {"F11 Esc", "F5 Esc"},   {"F11 Esc", "F1 Esc"},
    };
    for (const auto& c : cases) {
        Run(std::string("F2 ") + c.keys + " shot:plot.png F10");
        Run(std::string("F2 ") + c.closing + " " + c.keys + " shot:after.png F10");
        EXPECT_EQ(Differences(Shot("after.png"), Shot("plot.png"), false), 0) << c.closing << " " << c.keys;
    }
}

// A marked entry has a green bar beside its line and, chosen, its range on the window's
// lowest line; F9's reading of the file drops the marks and with them the bands.
TEST_F(ConstantsWindowProgramTest, MarksShowBesideTheirLinesAndGoWithTheFilesReading) {
    Run("F2 shot:file.png F11 Down shot:plain.png U Enter shot:marked.png Down shot:down.png U Enter B Esc F9 "
        "shot:read.png F10",
        "", "env -u EDITOR VISUAL=true");
    constexpr uint32_t Green = 0x00C600;
    constexpr int ClientX = WindowAreaLeft + 2, ClientY = WindowAreaTop + 20;
    const auto greenIn = [](const Picture& shot, int x1, int y1, int x2, int y2) {
        int green = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) green += shot.At(x, y) == Green;
        return green;
    };
    const Picture plain = Shot("plain.png"), marked = Shot("marked.png"), down = Shot("down.png");
    // The bar left of the second line's label, 17 pixels a line from y 2.
    const int barTop = ClientY + 2 + 17 + 3, barBottom = ClientY + 2 + 17 + 13;
    EXPECT_EQ(greenIn(plain, ClientX, barTop, ClientX + 2, barBottom), 0);
    EXPECT_EQ(greenIn(marked, ClientX, barTop, ClientX + 2, barBottom), 3 * 11);
    EXPECT_EQ(greenIn(down, ClientX, barTop, ClientX + 2, barBottom), 3 * 11);
    // The range on the lowest line while its entry is chosen, not once another is.
    const int lowestTop = ClientY + 176 + 39;
    EXPECT_EQ(greenIn(plain, ClientX, lowestTop, ClientX + 185, lowestTop + 12), 0);
    EXPECT_GT(greenIn(marked, ClientX, lowestTop, ClientX + 185, lowestTop + 12), 30);
    EXPECT_EQ(greenIn(down, ClientX + 4, lowestTop, ClientX + 185, lowestTop + 12), 0);
    EXPECT_EQ(Differences(Shot("file.png"), Shot("read.png"), false), 0);
}

TEST_F(ConstantsWindowProgramTest, TheConstantEditorsReadingDropsTheChange) {
    Run("F2 shot:file.png F11 Down Right Esc F9 shot:read.png F10", "", "env -u EDITOR VISUAL=true");
    EXPECT_EQ(Differences(Shot("file.png"), Shot("read.png"), false), 0);
}

// S writes the changed value into the file, keeping the old one as .bak, and answers in
// the window, below the lines.
TEST_F(ConstantsWindowProgramTest, SavingWritesTheChangedTokenAndShowsWhatItDidInTheWindow) {
    const std::string bundledText = SourceFile("data/New_Mod.cf");
    Run("F2 F11 Down Right shot:changed.png S shot:saved.png Esc F10");
    const Picture changed = Shot("changed.png"), saved = Shot("saved.png");
    constexpr int ClientX = WindowAreaLeft + 2, ClientY = WindowAreaTop + 20;
    constexpr int MessageTop = ClientY + 176;  // below the ten lines of 17 pixels
    int messageDiffers = 0;
    for (int y = MessageTop; y <= WindowAreaBottom; ++y)
        for (int x = ClientX; x < 624; ++x) messageDiffers += changed.At(x, y) != saved.At(x, y);
    EXPECT_GT(messageDiffers, 20);

    EXPECT_EQ(scratch.Read("New_Mod.cf.bak"), bundledText);
    const std::string written = scratch.Read("New_Mod.cf");
    // The two texts differ in one run of number characters only: the KPm token.
    size_t head = 0;
    while (head < written.size() && head < bundledText.size() && written[head] == bundledText[head]) ++head;
    size_t tail = 0;
    while (tail < written.size() - head && tail < bundledText.size() - head &&
           written[written.size() - 1 - tail] == bundledText[bundledText.size() - 1 - tail])
        ++tail;
    ASSERT_LT(head, written.size());
    const std::string newText = written.substr(head, written.size() - head - tail);
    const std::string oldText = bundledText.substr(head, bundledText.size() - head - tail);
    EXPECT_EQ(newText.find_first_not_of("0123456789.e-"), std::string::npos) << newText;
    EXPECT_EQ(oldText.find_first_not_of("0123456789.e-"), std::string::npos) << oldText;
    ModelConstants read;
    TextFile file = TextFileFromBytes(written);
    ReadConstantsText(read, file, [](const std::string& report) { ADD_FAILURE() << report; });
    ModelConstants expected = bundled;
    expected.KPm[1] = bundled.KPm[1] * 1.1;
    EXPECT_EQ(read.KPm[1], expected.KPm[1]);
    EXPECT_EQ(read.KPm[2], expected.KPm[2]);
    EXPECT_EQ(read.KPii[1], expected.KPii[1]);
}

// Tab moves the window to the left of the plot, where the next window opens too, and
// back; the plot shows where the window is not.
TEST_F(ConstantsWindowProgramTest, TabMovesTheWindowToTheOtherSideForThisAndTheLaterWindows) {
    Run("F2 shot:plot.png F11 shot:right.png Tab shot:left.png Esc F11 shot:again.png Tab shot:back.png Esc F10");
    const Picture plot = Shot("plot.png"), right = Shot("right.png"), left = Shot("left.png");
    const auto differencesOutside = [](const Picture& a, const Picture& b, int windowLeft) {
        int count = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool inWindow = x >= windowLeft && x <= windowLeft + 200 && y >= WindowAreaTop &&
                                      y <= WindowAreaBottom;
                if (!inWindow && a.At(x, y) != b.At(x, y)) ++count;
            }
        }
        return count;
    };
    EXPECT_EQ(differencesOutside(plot, left, 28), 0);
    EXPECT_EQ(differencesOutside(plot, right, WindowAreaLeft), 0);
    EXPECT_GT(Differences(plot, left, false), 1000);
    EXPECT_EQ(left.At(28 + 100, WindowAreaTop + 10), White);  // the window's title bar, active
    EXPECT_EQ(Shot("again.png").rgb, left.rgb);
    EXPECT_EQ(Shot("back.png").rgb, right.rgb);
}

// The lowest line names the chosen entry as the model file's key line does; a key line
// without words before its colon leaves it empty.
TEST_F(ConstantsWindowProgramTest, TheLowestLineShowsTheChosenEntrysLabelInTheFile) {
    constexpr int ClientX = WindowAreaLeft + 2, ClientY = WindowAreaTop + 20;
    constexpr int LabelTop = ClientY + 176 + 4 * 13 + 2;
    const auto whiteInLabelLine = [&](const Picture& shot) {
        int white = 0;
        for (int y = LabelTop; y <= LabelTop + 12; ++y)
            for (int x = ClientX; x < ClientX + 182; ++x) white += shot.At(x, y) == White;
        return white;
    };
    std::string text = SourceFile("data/New_Mod.cf");
    const std::string label = "M to P while rising:";
    ASSERT_NE(text.find(label), std::string::npos);
    Run("F2 F11 shot:first.png Down shot:kpm.png F10");
    const Picture first = Shot("first.png"), kpm = Shot("kpm.png");
    EXPECT_GT(whiteInLabelLine(kpm), 40);
    EXPECT_GT(whiteInLabelLine(first), 40);
    int differs = 0;
    for (int y = LabelTop; y <= LabelTop + 12; ++y)
        for (int x = ClientX; x < ClientX + 182; ++x) differs += first.At(x, y) != kpm.At(x, y);
    EXPECT_GT(differs, 40);
    scratch.Write("New_Mod.cf", text.replace(text.find(label), label.size(), std::string(label.size() - 1, ' ') + ":"));
    Run("F2 F11 Down shot:unlabelled.png F10");
    EXPECT_EQ(whiteInLabelLine(Shot("unlabelled.png")), 0);
}

TEST_F(ConstantsWindowProgramTest, CtrlSInTheWindowSavesTheScreenWithTheWindow) {
    Run("F2 F11 Down Right shot:window.png Ctrl+S Right Esc F10");
    const Picture saved = Shot("ethnosim-1.png"), window = Shot("window.png");
    // The saved screen is the window's, but for the note at the bottom that it was saved.
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(saved.At(x, y), window.At(x, y)) << x << ", " << y;
}

}  // namespace
