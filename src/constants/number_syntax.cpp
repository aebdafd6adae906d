#include "constants/number_syntax.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "text/double_chars.h"

namespace {

// Far beyond any exponent a double can reach, so a saturated exponent decides the same.
constexpr int64_t ExponentLimit = 1'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the parts of a number lie in its text, as found by the syntax check.
struct NumberParts {
    bool negative = false;
    std::string_view integerDigits;   // digits before the point
    std::string_view fractionDigits;  // digits after it
    int64_t exponent = 0;             // saturated at +-ExponentLimit
    std::string_view body;            // the text without its leading sign
};

size_t SkipDigits(std::string_view text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

bool SplitNumber(std::string_view text, NumberParts& parts) {
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        parts.negative = text[at] == '-';
        ++at;
    }
    parts.body = text.substr(at);
    const size_t integerStart = at;
    at = SkipDigits(text, at);
    parts.integerDigits = text.substr(integerStart, at - integerStart);
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = ++at;
        at = SkipDigits(text, at);
        parts.fractionDigits = text.substr(fractionStart, at - fractionStart);
    }
    if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return false;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negativeExponent = text[at] == '-';
            ++at;
        }
        const size_t exponentStart = at;
        at = SkipDigits(text, at);
        if (at == exponentStart) return false;
        for (size_t i = exponentStart; i < at; ++i) {
            parts.exponent = parts.exponent * 10 + (text[i] - '0');
            if (parts.exponent > ExponentLimit) parts.exponent = ExponentLimit;
        }
        if (negativeExponent) parts.exponent = -parts.exponent;
    }
    return at == text.size();
}

// The power of ten of the leading non-zero digit (1 for 10..99, -1 for 0.1..0.99), or
// nothing when every digit is zero. It tells an overflow from an underflow.
bool LeadingPower(const NumberParts& parts, int64_t& power) {
    const std::string_view intDigits = parts.integerDigits;
    for (size_t i = 0; i < intDigits.size(); ++i) {
        if (intDigits[i] != '0') {
            power = static_cast<int64_t>(intDigits.size() - i) - 1 + parts.exponent;
            return true;
        }
    }
    const std::string_view fraction = parts.fractionDigits;
    for (size_t i = 0; i < fraction.size(); ++i) {
        if (fraction[i] != '0') {
            power = -static_cast<int64_t>(i) - 1 + parts.exponent;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseConstantNumber(std::string_view text, double& value) {
    NumberParts parts;
    if (!SplitNumber(text, parts)) return false;
    // The syntax has been checked, so the converter only rounds; it takes no sign "+".
    double magnitude = 0;
    const char* first = parts.body.data();
    const char* last = first + parts.body.size();
    const std::from_chars_result result = ReadDoubleChars(first, last, magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        int64_t power = 0;
        // A leading digit at 10^0 or above means the value is at least 1: too large.
        if (LeadingPower(parts, power) && power >= 0) return false;
        magnitude = 0;  // too small for a double: it underflows to zero
    } else if (result.ec != std::errc{} || result.ptr != last) {
        return false;  // cannot happen after the check above; refuse rather than guess
    }
    value = parts.negative ? -magnitude : magnitude;
    return true;
}

bool ParseWholeNumber(std::string_view text, uint32_t limit, uint32_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    uint64_t sum = 0;
    for (char digit : text) {
        sum = sum * 10 + static_cast<uint64_t>(digit - '0');
        if (sum > limit) sum = uint64_t{limit} + 1;
    }
    value = static_cast<uint32_t>(sum);
    return true;
}
