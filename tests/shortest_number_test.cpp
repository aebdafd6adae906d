// The number text of the CSV rows is byte for byte what std::to_chars writes for a
// double: on random bit patterns (every exponent, subnormals, NaNs and infinities), on
// random values of the size the curves have, and on the edge cases of the shortest
// digits and of the choice between fixed and scientific notation.
#include "text/shortest_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string ReferenceText(double value) {
    char number[64];
    return std::string(number, std::to_chars(number, number + sizeof number, value).ptr);
}

// The text, written where the room ends: a write past CsvNumberRoom would show as a
// changed guard byte.
std::string CsvNumberText(double value) {
    char room[CsvNumberRoom + 8];
    std::memset(room, '#', sizeof room);
    char* end = WriteShortestNumber(room, value);
    EXPECT_LE(end - room, static_cast<std::ptrdiff_t>(CsvNumberRoom));
    for (size_t k = CsvNumberRoom; k < sizeof room; ++k) EXPECT_EQ(room[k], '#');
    return std::string(room, end);
}

double FromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Counts the values whose text differs, reporting the first few.
int Mismatches(const std::vector<double>& values, const char* what) {
    int mismatches = 0;
    for (double value : values) {
        const std::string expected = ReferenceText(value);
        const std::string written = CsvNumberText(value);
        if (written != expected && ++mismatches <= 5) {
            ADD_FAILURE() << what << ": " << expected << " written as " << written;
        }
    }
    return mismatches;
}

// A value, its two neighbours, and the negatives of all three.
void AddWithNeighbours(std::vector<double>& values, double value) {
    for (double v :
         {std::nextafter(value, 0.0), value, std::nextafter(value, std::numeric_limits<double>::infinity())}) {
        values.push_back(v);
        values.push_back(-v);
    }
}

TEST(CsvNumberTest, RandomBitPatternsAreWrittenAsStdToCharsWritesThem) {
    std::mt19937_64 random(20261224);
    std::vector<double> values(1 << 21);
    for (double& value : values) value = FromBits(random());
    EXPECT_EQ(Mismatches(values, "random bits"), 0);
}

TEST(CsvNumberTest, RandomValuesOfTheCurvesSizeAreWrittenAsStdToCharsWritesThem) {
    std::mt19937_64 random(7);
    std::vector<double> values;
    // Uniform in [0, 30) (full-length digits), log-uniform over 1e-12 .. 1e12 (every
    // notation), and short decimals (few digits, trailing zeros removed).
    std::uniform_real_distribution<double> uniform(0, 30);
    std::uniform_real_distribution<double> exponent(-12, 12);
    std::uniform_int_distribution<int> shortDigits(1, 99999);
    std::uniform_int_distribution<int> shortExponent(-8, 8);
    for (int k = 0; k < 200000; ++k) {
        values.push_back(uniform(random));
        values.push_back(std::pow(10.0, exponent(random)));
        values.push_back(shortDigits(random) * std::pow(10.0, shortExponent(random)));
    }
    EXPECT_EQ(Mismatches(values, "random values"), 0);
}

TEST(CsvNumberTest, EdgeCasesAreWrittenAsStdToCharsWritesThem) {
    using Limits = std::numeric_limits<double>;
    std::vector<double> values = {0.0,
                                  -0.0,
                                  Limits::infinity(),
                                  -Limits::infinity(),
                                  Limits::quiet_NaN(),
                                  -Limits::quiet_NaN(),
                                  Limits::max(),
                                  Limits::min(),
                                  Limits::denorm_min(),
                                  Limits::epsilon(),
                                  0.1,
                                  0.2,
                                  0.3,
                                  0.1 + 0.2,
                                  1.0 / 3,
                                  2.0 / 3,
                                  5e-324,
                                  2.2250738585072009e-308,
                                  9007199254740991.0,
                                  9007199254740993.0,
                                  1e23,
                                  8.41e21,
                                  5.0e-310,
                                  1.7976931348623157e308,
                                  11.5025,
                                  7.0024999999999995};
    // Every power of two (the significand's lower boundary is nearer) and of ten, both
    // with their neighbours.
    for (int e = -1074; e <= 1023; ++e) AddWithNeighbours(values, std::ldexp(1.0, e));
    for (int e = -323; e <= 308; ++e)
        AddWithNeighbours(values, std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
    // Where fixed and scientific notation are as long, or one character apart: small
    // fractions of 1 to 17 digits and whole numbers up to 1e22.
    for (int digits = 1; digits <= 17; ++digits) {
        for (int e = -digits - 6; e <= 22; ++e) {
            const std::string text = std::string(static_cast<size_t>(digits), '7') + "e" + std::to_string(e);
            AddWithNeighbours(values, std::strtod(text.c_str(), nullptr));
        }
    }
    // Whole numbers and short decimals, where trailing zeros are dropped.
    for (int n = 1; n <= 100000; ++n) {
        values.push_back(n);
        values.push_back(n / 1000.0);
        values.push_back(n * 1e-7);
        values.push_back(n * 0.3);
    }
    EXPECT_EQ(Mismatches(values, "edge cases"), 0);
}

}  // namespace
