// Constants as the windows show them: six significant digits, the shorter form.
#include "toolkit/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares the text of each value with an exact string, from zero and a negative through rounding
// to infinity.
TEST(ValueTextTest, SixSignificantDigitsInThePlainOrTheExponentForm) {
    // 999999.5 rounds up to a seventh digit before the point, so it turns into 1e+06; 0.005 * 1.1
    // carries binary error that six digits hide.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},           {20, "20"},          {-0.5, "-0.5"},         {0.0035, "0.0035"},
        {0.005 * 1.1, "0.0055"}, {0.0002, "0.0002"}, {1.21e-05, "1.21e-05"}, {123456789, "1.23457e+08"},
        {2.0 / 3, "0.666667"},   {999999.5, "1e+06"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    // A mismatch does not stop the loop; the streamed text tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(ValueText(c.value), c.text) << c.text;
}

}  // namespace
