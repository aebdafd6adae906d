#include "toolkit/number_text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Thousandths = 1000;
constexpr double SmallestFraction = 0.00001;  // a fraction this small or smaller is used up
constexpr double WholeDigit = 0.99999;        // a fraction this close to 1 counts as whole
// The labels are far below this; the limit keeps the rounding inside 64 bits for any
// value, finite or not.
constexpr double LargestThousandths = 9.0e15;

}  // namespace

std::string IntToText(int value) { return std::to_string(value); }

std::string RealToText(double x) {
    // n: x in thousandths, rounded halves away from zero.
    const double scaled = std::isnan(x) ? 0 : std::clamp(x * Thousandths, -LargestThousandths, LargestThousandths);
    const int64_t n = std::llround(scaled);
    std::string text = std::to_string(n / 1000) + ".";
    // The digits printed are those of n; the fraction of x decides how many are printed.
    int64_t f = n % 1000;
    double r = std::isfinite(x) ? x - std::trunc(x) : 0;
    for (int64_t d = 100; d > 0 && r > SmallestFraction; d /= 10) {
        r = r * 10;
        text += std::to_string(f / d);
        const double fraction = r - std::trunc(r);
        // A product a hair short of a whole number leaves nothing worth another digit.
        r = fraction < WholeDigit ? fraction : 0;
        f = f % d;
    }
    return text;
}
