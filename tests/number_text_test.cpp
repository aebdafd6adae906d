// Number text: whole numbers, and value labels with only the decimals they need.
#include "toolkit/number_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberTextTest, IntToTextHasNoFillAndKeepsTheSign) {
    EXPECT_EQ(IntToText(-32768), "-32768");
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(70), "70");
    EXPECT_EQ(IntToText(32767), "32767");
}

TEST(NumberTextTest, RealToTextPrintsTheRoundedDigitsTheFractionNeeds) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0."},            {3, "3."},          {22, "22."},          {2.5, "2.5"},
        {0.125, "0.125"},     {0.0625, "0.063"},  // the half rounds up
        {1.23456, "1.235"},   // rounded, not cut
        {0.0001, "0.000"},    // above 0.00001: three digits, all zero
        {0.000005, "0."},     // not above 0.00001: no digits
        {1.9996, "2.000"},    // the rounding carries into the integer part
        {2.99999999, "3.0"},  // a hair short of whole: one digit, then nothing left
        {0.1 * 3, "0.3"},     // representation error absorbed
        {0.002 * 7, "0.014"}, {0.025 * 9, "0.225"}, {150.0 * 2, "300."},
        {-0.5, "0."},         {-1.5, "-1."},     // negatives: integer part and point
    };
    for (const auto& c : cases) EXPECT_EQ(RealToText(c.value), c.text) << c.value;
}

TEST(NumberTextTest, RealToTextStaysDefinedFarOutsideItsRange) {
    EXPECT_EQ(RealToText(1e300).back(), '.');
    EXPECT_EQ(RealToText(-1e300).back(), '.');
    EXPECT_FALSE(RealToText(std::numeric_limits<double>::infinity()).empty());
    EXPECT_FALSE(RealToText(std::numeric_limits<double>::quiet_NaN()).empty());
}

}  // namespace
