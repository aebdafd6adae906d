// The web build's conversions: its C++ library has none for floating point, so the
// bytes of std::to_chars and std::from_chars are made here from the C library's printf,
// which writes the exact decimal value rounded correctly, and strtod, which reads one
// correctly rounded.
#include "text/double_chars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int Room = 400;  // "%.0f" of the largest double: 309 digits, and a sign

// Copies `text` into [first, last), or reports that it does not fit.
std::to_chars_result Place(char* first, char* last, const char* text, size_t length) {
    if (static_cast<size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc{}};
}

// printf's text of `value` in `format` ("%.*e" and the like) with `precision`.
int Printed(char (&text)[Room], const char* format, int precision, double value) {
    return std::snprintf(text, sizeof text, format, precision, value);
}

// The fewest significant digits that read back as `value` (finite, not zero), as
// printf's "%.*e" rounds them: the digits without point, and the power of ten of the first.
void ShortestDigits(double value, std::string& digits, int& power) {
    char text[Room];
    int precision = 0;
    for (; precision < 17; ++precision) {
        Printed(text, "%.*e", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    Printed(text, "%.*e", precision, std::fabs(value));
    digits.clear();
    const char* at = text;
    for (; *at != 'e'; ++at) {
        if (*at != '.') digits.push_back(*at);
    }
    power = std::atoi(at + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::to_chars_result WriteDoubleChars(char* first, char* last, double value) {
    char text[Room];
    if (!std::isfinite(value) || value == 0) {
        // "inf", "-inf", "nan", "-nan", "0" and "-0", as printf's %g writes them.
        const int length = Printed(text, "%.*g", 1, value);
        return Place(first, last, text, static_cast<size_t>(length));
    }
    std::string digits;
    int power = 0;
    ShortestDigits(value, digits, power);
    const int n = static_cast<int>(digits.size());
    const int magnitude = power < 0 ? -power : power;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    const int fixedLength = power >= n - 1 ? power + 1 : (power >= 0 ? n + 1 : n + 1 - power);
    std::string out = value < 0 ? "-" : "";
    if (fixedLength <= scientificLength && power >= n - 1) {
        // A whole number: every digit of its exact value, as to_chars writes it.
        const int length = Printed(text, "%.*f", 0, value);
        return Place(first, last, text, static_cast<size_t>(length));
    }
    if (fixedLength <= scientificLength) {
        if (power >= 0) {
            out.append(digits, 0, static_cast<size_t>(power) + 1).append(".").append(digits, power + 1);
        } else {
            out.append("0.").append(static_cast<size_t>(-power - 1), '0').append(digits);
        }
    } else {
        out.push_back(digits[0]);
        if (n > 1) out.append(".").append(digits, 1);
        std::snprintf(text, sizeof text, "e%c%02d", power < 0 ? '-' : '+', magnitude);
        out.append(text);
    }
    return Place(first, last, out.data(), out.size());
}

std::to_chars_result WriteDoubleChars(char* first, char* last, double value, std::chars_format format, int precision) {
    const char* pattern = format == std::chars_format::fixed        ? "%.*f"
                          : format == std::chars_format::scientific ? "%.*e"
                          : format == std::chars_format::general    ? "%.*g"
                                                                    : nullptr;
    if (pattern == nullptr || precision < 0 || precision > 300) return {last, std::errc::invalid_argument};
    char text[Room];
    const int length = Printed(text, pattern, precision, value);
    if (length < 0 || length >= Room) return {last, std::errc::value_too_large};
    return Place(first, last, text, static_cast<size_t>(length));
}

namespace {

// Whether [at, last) begins with `word`, in any letter case.
bool StartsWithWord(const char* at, const char* last, const char* word) {
    const size_t length = std::strlen(word);
    if (static_cast<size_t>(last - at) < length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(at[i])) != word[i]) return false;
    }
    return true;
}

// The end of the longest text from `first` that from_chars's general format reads: a
// minus, then "inf", "infinity", "nan", "nan(...)", or digits with at most one point and
// an exponent; `first` itself when there is none.
const char* NumberEnd(const char* first, const char* last) {
    const char* at = first;
    if (at != last && *at == '-') ++at;
    if (StartsWithWord(at, last, "infinity")) return at + 8;
    if (StartsWithWord(at, last, "inf")) return at + 3;
    if (StartsWithWord(at, last, "nan")) {
        at += 3;
        const char* close = at;
        if (close != last && *close == '(') {
            ++close;
            while (close != last && (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_')) ++close;
            if (close != last && *close == ')') return close + 1;
        }
        return at;
    }
    bool digit = false;
    while (at != last && std::isdigit(static_cast<unsigned char>(*at))) ++at, digit = true;
    if (at != last && *at == '.') {
        ++at;
        while (at != last && std::isdigit(static_cast<unsigned char>(*at))) ++at, digit = true;
    }
    if (!digit) return first;
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
        if (exponent != last && std::isdigit(static_cast<unsigned char>(*exponent))) {
            while (exponent != last && std::isdigit(static_cast<unsigned char>(*exponent))) ++exponent;
            at = exponent;
        }
    }
    return at;
}

}  // namespace

std::from_chars_result ReadDoubleChars(const char* first, const char* last, double& value) {
    const char* end = NumberEnd(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    const std::string text(first, end);
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    // Out of range as from_chars says it: too large for a double, or so small that it
    // rounds to zero (a subnormal result is a value like any other).
    if (errno == ERANGE && (std::isinf(read) || read == 0)) return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc{}};
}
