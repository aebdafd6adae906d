// The random numbers of sampled designs: SplitMix64's published outputs, the fraction of
// 53 bits and the integer below a bound, at their ends.
#include "batch/split_mix.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SplitMixTest, OutputsAreThoseOfTheReferenceGenerator) {
    // The first outputs of the reference splitmix64.c seeded with 1234567.
    const uint64_t expected[] = {6457827717110365317u, 3203168211198807973u, 9817491932198370423u, 4593380528125082431u,
                                 16408922859458223821u};
    for (uint64_t place = 1; place <= 5; ++place) {
        EXPECT_EQ(SplitMixOutput(1234567, place), expected[place - 1]) << "output " << place;
    }
}

TEST(SplitMixTest, FractionsAndBoundsStayInTheirRanges) {
    EXPECT_EQ(UnitFraction(0), 0.0);
    EXPECT_EQ(UnitFraction(UINT64_MAX), 1.0 - 0x1.0p-53);  // the largest, below 1
    EXPECT_EQ(UnitFraction(uint64_t{1} << 63), 0.5);
    EXPECT_EQ(UnitFraction(2047), 0.0);  // the low 11 bits do not count
    struct Case {
        uint64_t bits, bound, below;
    };
    const Case cases[] = {
        {0, 10, 0},
        {UINT64_MAX, 10, 9},
        {UINT64_MAX, UINT64_MAX, UINT64_MAX - 1},
        {uint64_t{1} << 63, 7, 3},
        {0x0123456789abcdefu, 0x0fedcba987654321u, 5101321817914740u},  // the high half of the 128-bit product
        {0xffffffff00000000u, 0x1ffffffffu, 0x1fffffffdu},
    };
    for (const Case& c : cases) EXPECT_EQ(BelowBound(c.bits, c.bound), c.below) << c.bits << " below " << c.bound;
}

}  // namespace
