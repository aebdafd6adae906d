// The uncertain constants: the range U offers, the marks kept in the constants file's
// order as the axes of --sample, the texts refused, the bands' columns, and B's switch.
#include "commands/uncertainty.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "constants/constant_keys.h"
#include "constants/constant_sweep.h"

namespace {

// A constant without indices leaves row and column at 0, as Entry("Nn") does; Entry("KPm", 2)
// names KPm[2].
ConstantEntry Entry(const char* key, int row = 0, int column = 0) { return {FindConstantKey(key), row, column}; }

// The lower end comes first for negative values too, and zero gives two equal ends. Six
// significant digits are kept where they fit: 1234567 less ten percent is 1111110.3, shown as
// 1111110. For 1.23456789e-5 six digits need 23 characters, and even four need 19, so a length of
// 18 leaves three digits, 17 characters.
TEST(UncertaintyTest, TheOfferedRangeIsTheValueLessAndMoreTenPercentInShortForm) {
    const struct {
        double value;
        size_t length;
        std::string text;
    } cases[] = {
        {0.005, 18, "0.0045:0.0055"},
        {2, 18, "1.8:2.2"},
        {-1, 18, "-1.1:-0.9"},
        {0, 18, "0:0"},
        {1234567, 18, "1111110:1358020"},
        {1.23456789e-5, 40, "1.11111e-05:1.35802e-05"},
        {1.23456789e-5, 18, "1.11e-05:1.36e-05"},  // fewer digits where the field is narrower
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultRangeText(c.value, c.length), c.text) << c.value;
}

TEST(UncertaintyTest, MarksKeepTheFileOrderAndMakeTheSampleOfTheCommandLine) {
    // The marks are made in an order unlike the file's, so the names checked below can only come
    // out right if marking sorts them in.
    Uncertainty u;
    ASSERT_TRUE(MarkUncertain(u, Entry("Nn"), "Nn", "0.5:1"));
    ASSERT_TRUE(MarkUncertain(u, Entry("KPm", 2), "KPm[2]", "0.0045:0.0055"));
    ASSERT_TRUE(MarkUncertain(u, Entry("KPm", 1), "KPm[1]", "1e-3:2E-3"));
    ASSERT_TRUE(MarkUncertain(u, Entry("KPii", 1), "KPii[1]", "2:2"));
    // Replaces the range of the existing mark: four names follow from five calls, and the text
    // read back is the new range in short form, -0.5:0.5.
    ASSERT_TRUE(MarkUncertain(u, Entry("KPm", 2), "KPm[2]", "-.5:.5"));  // marked again: the new range
    std::vector<std::string> names;
    for (const SweepAxis& range : u.ranges) names.push_back(range.name);
    EXPECT_EQ(names, (std::vector<std::string>{"KPii[1]", "KPm[1]", "KPm[2]", "Nn"}));
    ASSERT_NE(FindUncertainRange(u, Entry("KPm", 2)), nullptr);
    EXPECT_EQ(RangeText(*FindUncertainRange(u, Entry("KPm", 2))), "-0.5:0.5");
    EXPECT_EQ(RangeText(*FindUncertainRange(u, Entry("KPm", 1))), "0.001:0.002");
    EXPECT_EQ(FindUncertainRange(u, Entry("KPm", 3)), nullptr);

    // --sample 'KPii[1]=2:2' 'KPm[1]=1e-3:2E-3' ... --lhs --seed 1 --runs 1000.
    std::vector<SweepAxis> axes;
    // The same texts as the marks, already in file order and with the later range for KPm[2],
    // since the axes are compared by position.
    for (const char* text : {"KPii[1]=2:2", "KPm[1]=1e-3:2E-3", "KPm[2]=-.5:.5", "Nn=0.5:1"}) {
        SweepAxis axis;
        std::string error;
        ASSERT_TRUE(ParseSampleAxis(text, axis, error)) << error;
        axes.push_back(axis);
    }
    // Both designs must agree in their strata and not just in the ends of their ranges, so the
    // bands sample what the command line does with seed 1 and 1000 runs.
    const RunDesign expected = SampleDesign(axes, 1000, 1, true), design = BandDesign(u);
    EXPECT_EQ(design.kind, DesignKind::LatinHypercube);
    EXPECT_EQ(design.runs, 1000u);
    EXPECT_EQ(design.strata, expected.strata);
    ASSERT_EQ(design.axes.size(), axes.size());
    for (size_t a = 0; a < axes.size(); ++a) {
        EXPECT_EQ(design.axes[a].from, axes[a].from) << a;
        EXPECT_EQ(design.axes[a].to, axes[a].to) << a;
    }
}

TEST(UncertaintyTest, ABadRangeMarksNothing) {
    // The texts lack a number or the colon, have a piece too many, or hold something that is no
    // number, such as an exponent without digits. In the last one both ends are finite, but their
    // difference of -2e308 is beyond what a double can hold.
    for (const char* text : {"", "1", "1:", ":2", "1:2:3", "a:b", "1e:2", "1e308:-1e308"}) {
        Uncertainty u;
        EXPECT_FALSE(MarkUncertain(u, Entry("KPm", 1), "KPm[1]", text)) << text;
        EXPECT_TRUE(u.ranges.empty()) << text;
    }
}

TEST(UncertaintyTest, BandsNeedAMarkAndGoWithTheLast) {
    Uncertainty u;
    // The result tells whether the switch could be used, not whether the bands are now on: it is
    // false without a mark, and true below both for switching on and for switching off.
    EXPECT_FALSE(ToggleBands(u));
    EXPECT_FALSE(u.bandsOn);
    ASSERT_TRUE(MarkUncertain(u, Entry("KPm", 1), "KPm[1]", "1:2"));
    ASSERT_TRUE(MarkUncertain(u, Entry("Nn"), "Nn", "1:2"));
    EXPECT_TRUE(ToggleBands(u));
    EXPECT_TRUE(u.bandsOn);
    UnmarkUncertain(u, Entry("Nn"));
    EXPECT_TRUE(u.bandsOn);
    UnmarkUncertain(u, Entry("KPm", 1));
    EXPECT_FALSE(u.bandsOn);
    // A new mark does not bring the bands back by itself. Starting from off, the two switches
    // below end at off; had marking turned them on, they would end at on.
    ASSERT_TRUE(MarkUncertain(u, Entry("KPm", 1), "KPm[1]", "1:2"));
    EXPECT_TRUE(ToggleBands(u));
    EXPECT_TRUE(ToggleBands(u));  // off again
    EXPECT_FALSE(u.bandsOn);
    // Switched on first, so that ClearUncertainty has both a mark and the switch to undo.
    ToggleBands(u);
    ClearUncertainty(u);
    EXPECT_TRUE(u.ranges.empty());
    EXPECT_FALSE(u.bandsOn);
}

// A plot drawn again with the same constants, ranges, span and curves takes the bands
// made last; a change of any of them makes them anew, and a stopped table is not kept.
TEST(UncertaintyTest, TheSameInputsKeepTheirBandsAndAChangeMakesThemAgain) {
    Model base;
    base.Constants.m = 1;
    base.Constants.InitP[1] = 5;
    base.Constants.KPe[1] = 0.005;
    base.Constants.n0 = 1;
    CurveSelection flags{};
    flags[1] = true;
    const struct {
        const char* change;
        bool remade;
        // The lambdas capture nothing, which lets them convert to this plain function pointer;
        // each changes one input through its references.
        void (*apply)(Model& model, Uncertainty& u, CurveSelection& flags, uint16_t& span);
        // clang-format off
    } cases[] = {
        {"nothing", false, [](Model&, Uncertainty&, CurveSelection&, uint16_t&) {}},
        {"a constant", true, [](Model& m, Uncertainty&, CurveSelection&, uint16_t&) { m.Constants.KPm[1] = 1e-3; }},
        {"an initial value", true, [](Model& m, Uncertainty&, CurveSelection&, uint16_t&) { m.Constants.InitS[1] = 1; }},
        {"a range", true, [](Model&, Uncertainty& u, CurveSelection&, uint16_t&) { u.ranges[0].to = 0.007; }},
        {"the curves", true, [](Model&, Uncertainty&, CurveSelection& f, uint16_t&) { f[2] = true; }},
        {"the span", true, [](Model&, Uncertainty&, CurveSelection&, uint16_t& span) { span = 600; }},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Made afresh for each case, because the kept bands live in it and would carry over to the
        // next one.
        Uncertainty u;
        ASSERT_TRUE(MarkUncertain(u, Entry("KPe", 1), "KPe[1]", "0.004:0.006"));
        ToggleBands(u);
        ASSERT_EQ(MakePlotBands(u, base, flags, 1, 1200, {}), PlotBands::Made);
        // The run count is no input of the bands, so changing it does not cause a remake. If the
        // table is kept the 7 survives; if it is made again the count is back at BandRuns.
        u.bands.runs = 7;  // marks the table made
        // Copies take the change, so base and flags stay the same for the cases that follow.
        Model model = base;
        CurveSelection changedFlags = flags;
        uint16_t span = 1200;
        c.apply(model, u, changedFlags, span);
        ASSERT_EQ(MakePlotBands(u, model, changedFlags, 1, span, {}), PlotBands::Made) << c.change;
        EXPECT_EQ(u.bands.runs, c.remade ? BandRuns : 7u) << c.change;
    }
    Uncertainty u;
    ASSERT_TRUE(MarkUncertain(u, Entry("KPe", 1), "KPe[1]", "0.004:0.006"));
    ToggleBands(u);
    // A stop that answers true at once: neither a partial table nor the record of its inputs may
    // stay, or a later call could take it for finished.
    EXPECT_EQ(MakePlotBands(u, base, flags, 1, 1200, [] { return true; }), PlotBands::Stopped);
    EXPECT_FALSE(u.madeOf.has_value());
    EXPECT_TRUE(u.bands.times.empty());
    // No memory for them (here the stop's allocation fails) leaves no bands and the program going.
    ASSERT_EQ(MakePlotBands(u, base, flags, 1, 1200, {}), PlotBands::Made);
    // The span differs from the 1200 just made, so the kept bands do not serve and the stop is
    // really called. The bands made before are gone afterwards as well.
    EXPECT_EQ(MakePlotBands(u, base, flags, 1, 600, []() -> bool { throw std::bad_alloc(); }), PlotBands::NoMemory);
    EXPECT_FALSE(u.madeOf.has_value());
    EXPECT_TRUE(u.bands.times.empty());
    // The bands were switched on once above, so this turns them off, and the call then answers
    // None although a range is still marked.
    ToggleBands(u);
    EXPECT_EQ(MakePlotBands(u, base, flags, 1, 1200, {}), PlotBands::None);  // bands off
}

TEST(UncertaintyTest, ThePlotAsksForTheColumnsOfItsDrawnCurves) {
    CurveSelection flags{};
    flags[1] = flags[3] = flags[8] = true;
    // Columns count from 0, eight to an index, so curve f of index i is column 8 * (i - 1) + f -
    // 1. For index 2, curves 1, 3 and 8 give 8, 10 and 15.
    EXPECT_EQ(PlotBandRequest(3, flags, 2, 600).columns, (std::vector<int>{8, 10, 15}));
    // Index 0 takes curve 8 alone from each of the three indices, 7, 15 and 23, though curves 1
    // and 3 are selected too.
    EXPECT_EQ(PlotBandRequest(3, flags, 0, 600).columns, (std::vector<int>{7, 15, 23}));  // All: every I
    EXPECT_TRUE(PlotBandRequest(3, CurveSelection{}, 1, 600).columns.empty());
    const BandRequest request = PlotBandRequest(2, flags, 1, 1200);
    EXPECT_EQ(request.timeScale, 1200);
    EXPECT_EQ(request.percents, (std::vector<double>{5, 25, 75, 95}));
    EXPECT_EQ(request.every, 1u);
}

}  // namespace
