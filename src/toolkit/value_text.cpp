#include "toolkit/value_text.h"

#include <charconv>

namespace {

constexpr int SignificantDigits = 6;
constexpr int LongestText = 32;  // "-1.23457e-308" and the like fit many times over

}  // namespace

std::string ValueText(double x) {
    // to_chars does not look at the locale: a point is always the point.
    char text[LongestText];
    const std::to_chars_result written =
        std::to_chars(text, text + LongestText, x, std::chars_format::general, SignificantDigits);
    return std::string(text, written.ptr);
}
