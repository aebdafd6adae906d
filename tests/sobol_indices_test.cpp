// The sensitivity indices' estimator, fed the Ishigami function's values at the design's
// points: its indices are known (a = 7, b = 0.1), and an output that does not vary has none.
#include "batch/sobol_indices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "batch/csv_rows.h"
#include "constants/constant_sweep.h"

namespace {

// f(x) = sin x1 + a sin^2 x2 + b x3^4 sin x1, each x in [-pi, pi]
double Ishigami(const double* x) {
    const double a = 7, b = 0.1;
    return std::sin(x[0]) + a * std::sin(x[1]) * std::sin(x[1]) + b * std::pow(x[2], 4) * std::sin(x[0]);
}

// Output 0: the Ishigami function at each run's point; output 1: a constant.
std::vector<double> OutputsOf(const RunDesign& design) {
    std::vector<double> outputs(2 * design.runs, 5.0);
    for (uint64_t run = 0; run < design.runs; ++run) outputs[run] = Ishigami(&design.points[run * 3]);
    return outputs;
}

const char* const Entries[] = {"KPm[1]", "KPm[2]", "KPo[1]"};

// N points of the design over three ranges of [-pi, pi].
RunDesign IshigamiDesign(uint64_t n) {
    std::vector<SweepAxis> ranges(3);
    std::string error;
    const std::string pi = ShortestText(std::numbers::pi);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ParseSampleAxis(std::string(Entries[i]) + "=-" + pi + ":" + pi, ranges[i], error)) << error;
    }
    return SobolDesign(ranges, n, 7);
}

// With N = 4096 the estimates lie within 0.005 of the indices, the intervals about 0.03 wide.
TEST(SobolIndicesTest, TheIshigamiFunctionGivesItsIndicesWithinTheirIntervals) {
    const uint64_t n = 4096;
    const RunDesign design = IshigamiDesign(n);
    ASSERT_EQ(design.runs, n * 5);
    const std::vector<SobolIndex> indices = EstimateSobolIndices(OutputsOf(design), 2, design, 4);
    ASSERT_EQ(indices.size(), 6u);
    const double first[] = {0.3139, 0.4424, 0}, total[] = {0.5576, 0.4424, 0.2437};
    for (int i = 0; i < 3; ++i) {
        const SobolIndex& index = indices[i];
        EXPECT_NEAR(index.first, first[i], 0.015) << Entries[i];
        EXPECT_NEAR(index.total, total[i], 0.015) << Entries[i];
        EXPECT_LE(index.firstLow, first[i]) << Entries[i];
        EXPECT_GE(index.firstHigh, first[i]) << Entries[i];
        EXPECT_LE(index.totalLow, total[i]) << Entries[i];
        EXPECT_GE(index.totalHigh, total[i]) << Entries[i];
    }
    for (int i = 3; i < 6; ++i) {
        EXPECT_TRUE(std::isnan(indices[i].first) && std::isnan(indices[i].totalHigh)) << "a constant has no index";
    }
}

// Each resample is drawn from its number alone: the same intervals on one thread or many.
TEST(SobolIndicesTest, TheIntervalsAreTheSameForAnyWorkers) {
    const RunDesign design = IshigamiDesign(64);
    const std::vector<double> outputs = OutputsOf(design);
    const std::vector<SobolIndex> alone = EstimateSobolIndices(outputs, 2, design, 1);
    const std::vector<SobolIndex> spread = EstimateSobolIndices(outputs, 2, design, 9, [] {});
    ASSERT_EQ(alone.size(), spread.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(alone[i].firstLow, spread[i].firstLow);
        EXPECT_EQ(alone[i].firstHigh, spread[i].firstHigh);
        EXPECT_EQ(alone[i].totalLow, spread[i].totalLow);
        EXPECT_EQ(alone[i].totalHigh, spread[i].totalHigh);
    }
}

}  // namespace
