// Number text: whole numbers, value labels with only the decimals they need, and the
// values of the windows with six significant digits.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <limits>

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
        // clang-format off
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
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(RealToText(c.value), c.text) << c.value;
}

TEST(NumberTextTest, RealToTextStaysDefinedFarOutsideItsRange) {
    EXPECT_EQ(RealToText(1e300).back(), '.');
    EXPECT_EQ(RealToText(-1e300).back(), '.');
    EXPECT_FALSE(RealToText(std::numeric_limits<double>::infinity()).empty());
    EXPECT_FALSE(RealToText(std::numeric_limits<double>::quiet_NaN()).empty());
}

TEST(NumberTextTest, ValueTextHasSixSignificantDigitsAndAPowerOfTenWhereNeeded) {
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
        // clang-format off
    } cases[] = {
        {0, "0"},                       {-0.0, "0"},                   // no sign on a zero
        {3, "3"},                       {20.5, "20.5"},                {600, "600"},
        {299.7, "299.7"},               {-0.5, "-0.5"},                {-1234.5678, "-1234.57"},
        {0.0035, "0.0035"},             {0.005 * 1.1, "0.0055"},       {0.0002, "0.0002"},
        {0.1 * 3, "0.3"},               {2.0 / 3, "0.666667"},         {4.0951234, "4.09512"},
        {8882504.272, "8.88250e+06"},   {123456789, "1.23457e+08"},    {-123456789, "-1.23457e+08"},
        {1.21e-05, "1.21000e-05"},      {1e-300, "1.00000e-300"},      {5e-324, "4.94066e-324"},
        {1e308, "1.00000e+308"},        {-1e308, "-1.00000e+308"},
        {std::numeric_limits<double>::max(), "1.79769e+308"},
        // The switch points: the power of ten of the rounded value decides.
        {999999, "999999"},             {1e6, "1.00000e+06"},          {999999.4, "999999"},
        {999999.5, "1.00000e+06"},      // rounding carries into a seventh digit
        {99999.96, "100000"},           {9.999996, "10"},              {-9.999996, "-10"},
        {0.0001, "0.0001"},             {0.000099999, "9.99990e-05"},
        {0.0000999999996, "0.0001"},    // carried back into the plain form
        {0.000123456789, "0.000123457"},
        {Infinity, "inf"},              {-Infinity, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(ValueText(c.value), c.text) << c.text;
}

}  // namespace
