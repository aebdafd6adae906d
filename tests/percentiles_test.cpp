// The percentile of a band against numpy's default percentile of the same values, the
// numbers as numpy gives them.
#include "batch/percentiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/band_levels.h"

namespace {

TEST(PercentilesTest, ArePercentilesOfNumpyForTheLevelsOfBands) {
    struct Case {
        std::vector<double> sorted;
        const char* level;  // as --bands takes it
        double expected;    // numpy.percentile(sorted, level)
    };
    // clang-format off
    const Case cases[] = {
        {{3.5}, "min", 3.5}, {{3.5}, "0", 3.5}, {{3.5}, "25", 3.5}, {{3.5}, "62.5", 3.5}, {{3.5}, "max", 3.5},
        {{1, 3}, "0", 1}, {{1, 3}, "25", 1.5}, {{1, 3}, "50", 2}, {{1, 3}, "62.5", 2.25}, {{1, 3}, "100", 3},
        // From the middle on the value is measured back from the upper order statistic.
        {{0.1, 0.7}, "25", 0.25}, {{0.1, 0.7}, "50", 0.39999999999999997}, {{0.1, 0.7}, "95", 0.6699999999999999},
        {{-2, 0, 1, 4, 10}, "min", -2}, {{-2, 0, 1, 4, 10}, "25", 0}, {{-2, 0, 1, 4, 10}, "50", 1},
        {{-2, 0, 1, 4, 10}, "62.5", 2.5}, {{-2, 0, 1, 4, 10}, "90", 7.6000000000000005},
        {{-2, 0, 1, 4, 10}, "max", 10},
        {{0.1, 0.2, 0.7, 1.3, 2.9}, "0", 0.1}, {{0.1, 0.2, 0.7, 1.3, 2.9}, "25", 0.2},
        {{0.1, 0.2, 0.7, 1.3, 2.9}, "62.5", 1}, {{0.1, 0.2, 0.7, 1.3, 2.9}, "95", 2.5799999999999996},
        {{0.1, 0.2, 0.7, 1.3, 2.9}, "100", 2.9},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<BandLevel> levels;
        std::string error;
        ASSERT_TRUE(ParseBandLevels(c.level, levels, error)) << error;
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(PercentileOfSorted(c.sorted.data(), c.sorted.size(), levels[0].percent), c.expected)
            << c.level << " of " << testing::PrintToString(c.sorted);
        // The same from the values in the reverse order, their order statistics placed.
        std::vector<double> values(c.sorted.rbegin(), c.sorted.rend());
        std::vector<size_t> places;
        PercentilePlaces(values.size(), levels[0].percent, places);
        PlaceOrderStatistics(values.data(), values.size(), places);
        EXPECT_EQ(PercentileOfSorted(values.data(), values.size(), levels[0].percent), c.expected)
            << c.level << " of the reversed " << testing::PrintToString(c.sorted);
    }
}

}  // namespace
