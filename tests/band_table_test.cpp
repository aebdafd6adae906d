// The band table of a batch against its runs made one by one: every value the exact
// percentile of the runs' values at that row, for all columns or a few, any levels, any
// every, and runs that overflow; the lanes give the scalar step's numbers in blocks of
// any size; a stop keeps the rows made before it, and one that throws leaves with its
// exception.
#include "batch/band_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/csv_rows.h"
#include "batch/percentiles.h"
#include "batch/run_design.h"
#include "constants/constant_sweep.h"
#include "constants/model_location.h"
#include "constants/model_reader.h"
#include "model/model_data.h"
#include "simulation/lane_run.h"
#include "test_support.h"

namespace {

std::vector<SweepAxis> AxesOf(const std::vector<std::string>& texts, bool sample) {
    std::vector<SweepAxis> axes(texts.size());
    std::string error;
    for (size_t k = 0; k < texts.size(); ++k) {
        EXPECT_TRUE(sample ? ParseSampleAxis(texts[k], axes[k], error) : ParseSweepAxis(texts[k], axes[k], error))
            << error;
    }
    return axes;
}

// The curve columns of every run's rows, made one by one by the run's own step:
// rows[t][run] (absent where the run has no row at t), and how each run ended.
struct RunsAlone {
    std::map<double, std::map<uint64_t, std::vector<double>>> rows;
    std::vector<RunEnd> ends;
    std::vector<double> longestRunTimes;  // of the run with the most rows at multiples of every and its last
};

RunsAlone RunEachAlone(const BandRequest& request, const RunDesign& design, const Model& base) {
    RunsAlone alone;
    alone.ends.resize(design.runs);
    std::vector<double> entryValues;
    for (uint64_t run = 0; run < design.runs; ++run) {
        Model model = base;
        SetDesignRun(design, run, model.Constants, entryValues);
        std::vector<double> times;
        RunLaneGroup(
            LaneKind::Scalar, std::span<Model>(&model, 1), request.timeScale, request.every,
            [&](int, const Model& row) {
                const ModelState& state = row.State;
                std::vector<double>& values = alone.rows[state.t][run];
                const double reference = row.Constants.Nn * state.t + row.Constants.n0;
                for (int e = 1; e <= EthnosInUse(row.Constants); ++e) {
                    const double ethnos[3] = {state.P[e], state.S[e], state.M[e]};
                    for (int v = 1; v <= VariableCount; ++v) values.push_back(StateTable(state, v)[e]);
                    values.push_back(PassIntensity(ethnos, reference));
                }
                times.push_back(state.t);
            },
            std::span<RunEnd>(&alone.ends[run], 1));
        // The row before an overflow, held back, is no band's row.
        if (alone.ends[run].overflowed && times.size() > 1 && (times.size() - 1) % request.every != 0) {
            times.pop_back();
        }
        if (times.size() > alone.longestRunTimes.size()) alone.longestRunTimes = times;
    }
    return alone;
}

void ExpectSameValue(double value, double expected, const std::string& where) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(value)) << where << ": " << value;
    } else {
        EXPECT_EQ(value, expected) << where;
    }
}

TEST(BandTableTest, EveryValueIsThePercentileOfTheRunsThatHaveARow) {
    struct Case {
        const char* model;
        std::vector<std::string> axes;
        bool sample;
        uint32_t every;
        std::vector<int> columns;
        std::vector<double> percents;
    };
    // clang-format off
    const Case cases[] = {
        // 37 leaves a last step after the 108th multiple; all 16 columns of 2 ethnoses
        {"data/New_Mod.cf", {"KPii[1]=0.5:1.5", "Nn=0:0.003"}, true, 37, {}, {0, 5, 62.5, 100}},
        // a few columns of each ethnos, levels in no order
        {"data/New_Mod.cf", {"KPii[1]=0.5:1.5", "Nn=0:0.003"}, true, 1, {0, 7, 9, 15}, {50, 25}},
        // runs 1 and 2 overflow near t = 706, run 3 goes on to the end
        {"tests/fixtures/constants/overflow.cf", {"P=1:0:3"}, false, 100, {}, {25, 50}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Model base = ModelOfSourceFile(c.model);
        const std::vector<SweepAxis> axes = AxesOf(c.axes, c.sample);
        const RunDesign design = c.sample ? SampleDesign(axes, 9, 11, false) : GridDesign(axes);
        BandRequest request;
        request.every = c.every;
        request.columns = c.columns;
        request.percents = c.percents;
        request.jobs = 3;
        const BandTable table = MakeBandTable(request, design, base);
        const RunsAlone alone = RunEachAlone(request, design, base);
        const std::string label = std::string(c.model) + ", every " + std::to_string(c.every);

        EXPECT_EQ(table.m, EthnosInUse(base.Constants)) << label;
        EXPECT_EQ(table.runs, design.runs) << label;
        EXPECT_FALSE(table.stopped) << label;
        std::vector<int> columns = c.columns;
        for (int column = 0; c.columns.empty() && column < table.m * (VariableCount + 1); ++column) {
            columns.push_back(column);
        }
        EXPECT_EQ(table.columns, columns) << label;
        EXPECT_EQ(table.levelCount, c.percents.size()) << label;
        ASSERT_EQ(table.times, alone.longestRunTimes) << label;
        ASSERT_EQ(table.values.size(), table.times.size() * columns.size() * c.percents.size()) << label;

        std::vector<BandOverflow> overflows;
        for (uint64_t run = 0; run < design.runs; ++run) {
            if (alone.ends[run].overflowed) overflows.push_back({run, alone.ends[run].overflowTime});
        }
        ASSERT_EQ(table.overflows.size(), overflows.size()) << label;
        for (size_t k = 0; k < overflows.size(); ++k) {
            EXPECT_EQ(table.overflows[k].run, overflows[k].run) << label;
            EXPECT_EQ(table.overflows[k].t, overflows[k].t) << label;
        }

        for (size_t row = 0; row < table.times.size(); ++row) {
            for (size_t held = 0; held < columns.size(); ++held) {
                std::vector<double> present;
                for (const auto& [run, values] : alone.rows.at(table.times[row])) {
                    const double value = values[static_cast<size_t>(columns[held])];
                    if (!std::isnan(value)) present.push_back(value);
                }
                std::sort(present.begin(), present.end());
                for (size_t level = 0; level < c.percents.size(); ++level) {
                    const double expected = present.empty()
                                                ? std::nan("")
                                                : PercentileOfSorted(present.data(), present.size(), c.percents[level]);
                    ExpectSameValue(BandValue(table, row, held, level), expected,
                                    label + ", t = " + std::to_string(table.times[row]) + ", column " +
                                        std::to_string(columns[held]) + ", level " + std::to_string(level));
                }
            }
        }
    }
}

// The blocks of a batch's bands, all together, made with these lanes and this room.
struct MadeBlocks {
    std::vector<double> times, levels;
    std::vector<BandOverflow> overflows;
};

MadeBlocks BlocksOf(const BandRequest& request, const RunDesign& design, const Model& base, const char* lanes,
                    size_t valuesBudgetBytes) {
    MadeBlocks made;
    const size_t rowValues = base.Constants.m * (VariableCount + 1) * request.percents.size();
    setenv(LanesVariable, lanes, 1);
    EXPECT_TRUE(MakeBandBlocks(
        request, design, base, {},
        [&](const BandBlock& block) {
            made.times.insert(made.times.end(), block.times, block.times + block.rows);
            made.levels.insert(made.levels.end(), block.levels, block.levels + block.rows * rowValues);
            made.overflows.insert(made.overflows.end(), block.overflows, block.overflows + block.overflowCount);
            return true;
        },
        valuesBudgetBytes));
    unsetenv(LanesVariable);
    return made;
}

std::vector<uint64_t> BitsOf(const std::vector<double>& values) {
    std::vector<uint64_t> bits;
    for (double value : values) bits.push_back(std::bit_cast<uint64_t>(value));
    return bits;
}

TEST(BandTableTest, TheLanesGiveTheScalarStepsNumbersToTheLastBitInBlocksOfAnySize) {
    const Model base = ModelOfSourceFile("data/New_Mod.cf");
    // 33 runs: groups of 8 or 4 and a last one part full; runs 1 to 10 overflow, at
    // different times, beside runs that go on.
    const RunDesign design = GridDesign(AxesOf({"KPp[1]=-30:0:11", "KPo[1]=-1:1:3"}, false));
    BandRequest request;
    request.every = 9;
    request.percents = {0, 10, 50, 97.5};
    request.jobs = 4;
    const MadeBlocks scalar = BlocksOf(request, design, base, "scalar", BandValuesBudgetBytes);
    ASSERT_GT(scalar.overflows.size(), 0u);
    const size_t rowBytes = 33 * 16 * sizeof(double);
    std::vector<std::string> kinds;
    for (LaneKind kind : {LaneKind::Portable, LaneKind::Avx2, LaneKind::Avx512}) {
        if (LaneKindOffered(kind)) kinds.push_back(LaneKindName(kind));
    }
    for (const std::string& kind : kinds) {
        for (size_t valuesBudgetBytes : {rowBytes, 7 * rowBytes, BandValuesBudgetBytes}) {
            const MadeBlocks lanes = BlocksOf(request, design, base, kind.c_str(), valuesBudgetBytes);
            const std::string label = kind + ", room of " + std::to_string(valuesBudgetBytes / rowBytes) + " rows";
            EXPECT_EQ(lanes.times, scalar.times) << label;
            EXPECT_TRUE(BitsOf(lanes.levels) == BitsOf(scalar.levels)) << label;
            ASSERT_EQ(lanes.overflows.size(), scalar.overflows.size()) << label;
            for (size_t k = 0; k < scalar.overflows.size(); ++k) {
                EXPECT_EQ(lanes.overflows[k].run, scalar.overflows[k].run) << label;
                EXPECT_EQ(lanes.overflows[k].t, scalar.overflows[k].t) << label;
            }
        }
    }
}

TEST(BandTableTest, AStopKeepsTheRowsMadeBeforeIt) {
    const Model base = ModelOfSourceFile("data/New_Mod.cf");
    const RunDesign design = SampleDesign(AxesOf({"KPii[1]=0.5:1.5"}, true), 300, 5, true);
    BandRequest request;
    request.percents = {5, 50, 95};
    request.jobs = 2;
    const BandTable whole = MakeBandTable(request, design, base);
    ASSERT_FALSE(whole.stopped);
    ASSERT_GT(whole.times.size(), 4000u);
    int asked = 0;
    const BandTable stopped = MakeBandTable(request, design, base, [&] { return ++asked >= 1; });
    EXPECT_GE(asked, 1);
    EXPECT_TRUE(stopped.stopped);
    ASSERT_LT(stopped.times.size(), whole.times.size());
    const size_t rowValues = whole.columns.size() * whole.levelCount;
    ASSERT_EQ(stopped.values.size(), stopped.times.size() * rowValues);
    EXPECT_TRUE(std::equal(stopped.times.begin(), stopped.times.end(), whole.times.begin()));
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    EXPECT_TRUE(std::equal(stopped.values.begin(), stopped.values.end(), whole.values.begin(), same));
    // A stop that throws (the module's Ctrl-C) leaves with its exception, the workers joined.
    EXPECT_THROW(MakeBandTable(request, design, base, []() -> bool { throw std::runtime_error("stopped"); }),
                 std::runtime_error);
}

}  // namespace
