#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "text/double_chars.h"

namespace {

constexpr double Thousandths = 1000;
constexpr double SmallestFraction = 0.00001;  // a fraction this small or smaller is used up
constexpr double WholeDigit = 0.99999;        // a fraction this close to 1 counts as whole
// The labels are far below this; the limit keeps the rounding inside 64 bits for any
// value, finite or not.
constexpr double LargestThousandths = 9.0e15;

constexpr int SignificantDigits = 6;
constexpr int LowestPlainPower = -4, HighestPlainPower = SignificantDigits - 1;
constexpr int LongestText = 48;  // "-1.23457e-308", and a plain text of at most 11 decimals

// x as to_chars writes it in `format` with `precision` digits after the point; to_chars
// does not look at the locale, so the point is always the point.
std::string CharsOf(double x, std::chars_format format, int precision) {
    char text[LongestText];
    const std::to_chars_result written = WriteDoubleChars(text, text + LongestText, x, format, precision);
    return std::string(text, written.ptr);
}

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

std::string ValueText(double x) {
    if (x == 0) return "0";  // -0 too: the sign of a zero says nothing on the screen
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    // The power of ten is that of the value rounded to six digits: 999999.5 rounds to
    // 1.00000e+06, and 0.000099999996 to 1.00000e-04, plain again.
    const std::string exponentForm = CharsOf(x, std::chars_format::scientific, SignificantDigits - 1);
    const size_t e = exponentForm.find('e');
    int power = 0;
    const char* digits = exponentForm.data() + e + 1;
    if (*digits == '+') ++digits;  // from_chars takes a minus, not a plus
    std::from_chars(digits, exponentForm.data() + exponentForm.size(), power);
    if (power < LowestPlainPower || power > HighestPlainPower) return exponentForm;
    // The same six digits in plain decimal, the zeros the value does not need left out.
    std::string plain = CharsOf(x, std::chars_format::fixed, SignificantDigits - 1 - power);
    if (plain.find('.') != std::string::npos) {
        plain.erase(plain.find_last_not_of('0') + 1);
        if (plain.back() == '.') plain.pop_back();
    }
    return plain;
}
