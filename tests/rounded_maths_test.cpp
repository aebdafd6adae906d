// The own exp and sin give the double nearest to the exact value, as MPFR rounds it, on
// families of arguments that reach every path: random ones over the whole range, those
// near the multiples of ln 2 / 128 and of pi/2 and pi/6 where the reductions cancel, the
// model's time terms over spans up to 65535, subnormal and overflowing results, huge sines
// and the special values. The fast and the exact evaluation are also checked each alone.
// ETHNOSIM_MATHS_ARGUMENTS sets the arguments of each family (by hand: millions).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/maths/rounded_exp.h"
#include "platform/maths/rounded_exp_internal.h"
#include "platform/maths/rounded_sin.h"
#include "platform/maths/rounded_sin_internal.h"

namespace {

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The double nearest to f(x), subnormals and overflow as a double has them.
double Oracle(MpfrFunction f, double x) {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t in, out;
    mpfr_init2(in, 53);
    mpfr_init2(out, 53);
    mpfr_set_d(in, x, MPFR_RNDN);
    const int ternary = f(out, in, MPFR_RNDN);
    mpfr_subnormalize(out, ternary, MPFR_RNDN);
    const double result = mpfr_get_d(out, MPFR_RNDN);
    mpfr_clear(in);
    mpfr_clear(out);
    return result;
}

int ArgumentsPerFamily() {
    const char* text = std::getenv("ETHNOSIM_MATHS_ARGUMENTS");
    return text != nullptr ? std::atoi(text) : 60000;
}

// x moved by `ulps` doubles up (ulps > 0) or down.
double NextAfterBy(double x, int ulps) {
    for (; ulps > 0; --ulps) x = std::nextafter(x, 1e300);
    for (; ulps < 0; ++ulps) x = std::nextafter(x, -1e300);
    return x;
}

// A random double whose magnitude is spread evenly over the exponents 2^low .. 2^high.
double LogUniform(std::mt19937_64& random, double low, double high) {
    std::uniform_real_distribution<double> exponent(low, high);
    const double magnitude = std::exp2(exponent(random));
    return (random() & 1) ? -magnitude : magnitude;
}

struct Family {
    const char* name;
    std::function<double(std::mt19937_64&, int)> argument;  // the i-th argument
};

// Checks `own` against MPFR's f on `count` arguments of each family; returns how many were checked.
long CheckFamilies(const char* what, const std::function<double(double)>& own, MpfrFunction f,
                   const std::vector<Family>& families, int count) {
    long checked = 0;
    for (const Family& family : families) {
        std::mt19937_64 random(12345);
        int wrong = 0;
        for (int i = 0; i < count; ++i) {
            const double x = family.argument(random, i);
            const double expected = Oracle(f, x);
            const double got = own(x);
            ++checked;
            if (std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(expected)) continue;
            if (++wrong <= 5) {
                ADD_FAILURE() << what << " of " << family.name << ": x = " << std::hexfloat << x << " gives " << got
                              << ", the nearest double is " << expected;
            }
        }
        EXPECT_EQ(wrong, 0) << what << " of " << family.name;
    }
    return checked;
}

// The model's time terms: t a sum of steps from 0, as a run adds them, up to 65535.
double ModelTime(std::mt19937_64& random, int i) {
    static const double steps[] = {0.01, 0.05, 0.1, 0.25, 0.5, 1, 2, 5, 10};
    const double step = steps[i % 9];
    const long n = static_cast<long>(random() % static_cast<uint64_t>(65535 / step));
    return static_cast<double>(n) * step + (i % 2 ? step / 2 : 0);
}

const std::vector<Family> ExpFamilies = {
    {"the whole range",
     [](std::mt19937_64& r, int) { return std::uniform_real_distribution<double>(-745.2, 709.8)(r); }},
    {"small arguments", [](std::mt19937_64& r, int) { return LogUniform(r, -56, 1); }},
    {"near multiples of ln 2 / 128",
     [](std::mt19937_64& r, int) {
         const double n = static_cast<double>(static_cast<int>(r() % 262000) - 131000);
         return NextAfterBy(n * 0.0054152123481245725, static_cast<int>(r() % 9) - 4);
     }},
    {"subnormal and overflowing results",
     [](std::mt19937_64& r, int i) {
         return i % 2 ? std::uniform_real_distribution<double>(-745.2, -707)(r)
                      : std::uniform_real_distribution<double>(709, 709.79)(r);
     }},
    {"the model's -0.03 t", [](std::mt19937_64& r, int i) { return -0.03 * ModelTime(r, i); }},
};

const std::vector<Family> SinFamilies = {
    {"every exponent", [](std::mt19937_64& r, int) { return LogUniform(r, -28, 1023.9); }},
    {"up to 2^19", [](std::mt19937_64& r, int) { return LogUniform(r, -28, 19); }},
    {"near multiples of pi/2",
     [](std::mt19937_64& r, int) {
         const double k = static_cast<double>(r() % 600000) + 1;
         return NextAfterBy(k * (std::numbers::pi / 2), static_cast<int>(r() % 7) - 3);
     }},
    {"near multiples of pi/6",
     [](std::mt19937_64& r, int) {
         const double k = static_cast<double>(r() % 600000) + 1;
         return NextAfterBy(k * (std::numbers::pi / 6), static_cast<int>(r() % 7) - 3);
     }},
    {"the model's t pi / 5", [](std::mt19937_64& r, int i) { return ModelTime(r, i) * std::numbers::pi / 5; }},
};

TEST(RoundedMathsTest, ExpIsTheNearestDouble) {
    const long checked = CheckFamilies("exp", RoundedExp, mpfr_exp, ExpFamilies, ArgumentsPerFamily());
    std::printf("exp: %ld arguments checked\n", checked);
}

TEST(RoundedMathsTest, SinIsTheNearestDouble) {
    const long checked = CheckFamilies("sin", RoundedSin, mpfr_sin, SinFamilies, ArgumentsPerFamily());
    std::printf("sin: %ld arguments checked\n", checked);
}

// The fixed-point evaluation alone, which the fast one leaves only rare arguments to, and the
// fast one alone, where it answers.
TEST(RoundedMathsTest, EachEvaluationAloneIsTheNearestDouble) {
    const int count = ArgumentsPerFamily() / 30;
    auto exactExp = [](double x) { return std::fabs(x) >= 0x1p-54 && x >= -746 ? ExactExp(x) : RoundedExp(x); };
    auto exactSin = [](double x) { return std::fabs(x) >= 0x1p-26 ? ExactSin(x) : RoundedSin(x); };
    CheckFamilies("exact exp", exactExp, mpfr_exp, ExpFamilies, count);
    CheckFamilies("exact sin", exactSin, mpfr_sin, SinFamilies, count);
    auto fastExp = [](double x) {
        double rounded;
        return x >= -746 && FastExp(x, rounded) ? rounded : RoundedExp(x);
    };
    auto fastSin = [](double x) {
        double rounded;
        return std::fabs(x) < 0x1p19 && FastSin(x, rounded) ? rounded : RoundedSin(x);
    };
    CheckFamilies("fast exp", fastExp, mpfr_exp, {ExpFamilies[0], ExpFamilies[2]}, count);
    CheckFamilies("fast sin", fastSin, mpfr_sin, {SinFamilies[1], SinFamilies[2]}, count);
}

// The cheap side of a level agrees with the rounded sine's, also where sin x lies within
// 2^-48 of the level (near pi/6 and 5 pi/6 for 1/2, near pi/4, where the series is longest,
// for sin pi/4, near the multiples of pi for 0).
TEST(RoundedMathsTest, SinAboveALevelIsTheRoundedSinesSide) {
    std::vector<double> arguments;
    for (const Family& family : SinFamilies) {
        std::mt19937_64 random(99);
        for (int i = 0; i < ArgumentsPerFamily() / 10; ++i) arguments.push_back(family.argument(random, i));
    }
    for (int k = 0; k < 2000; ++k) {
        for (double at : {std::numbers::pi / 6, 5 * std::numbers::pi / 6, std::numbers::pi / 4, std::numbers::pi}) {
            for (int ulps = -2; ulps <= 2; ++ulps)
                arguments.push_back(NextAfterBy(at + k * 2 * std::numbers::pi, ulps));
        }
    }
    int wrong = 0;
    for (double level : {0.5, -0.5, 0.0, 1.0, RoundedSin(std::numbers::pi / 4)}) {
        for (double x : arguments) {
            if (RoundedSinAbove(x, level) == (RoundedSin(x) > level)) continue;
            if (++wrong <= 5) ADD_FAILURE() << "sin " << std::hexfloat << x << " above " << level;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Bit for bit, -0 and the sign of NaN aside (NaN is any NaN).
void ExpectSameDouble(double got, double expected, const char* what, double x) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << what << " of " << x;
    else
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected))
            << what << " of " << std::hexfloat << x;
}

TEST(RoundedMathsTest, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    // clang-format off
    const struct {
        double x, exp;
    } expCases[] = {
        {0.0, 1}, {-0.0, 1}, {inf, inf}, {-inf, 0}, {nan, nan}, {tiny, 1}, {-tiny, 1}, {huge, inf}, {-huge, 0},
        {0x1.62e42fefa39efp+9, Oracle(mpfr_exp, 0x1.62e42fefa39efp+9)},  // e^x just below the largest double
        {0x1.62e42fefa39f0p+9, inf},                      // and above it
        {-0x1.74910d52d3051p+9, 0x1p-1074},               // e^x just above half of 2^-1074
        {-0x1.74910d52d3052p+9, 0},                       // and just below it
        {-0x1.6232bdd7abcd2p+9, Oracle(mpfr_exp, -0x1.6232bdd7abcd2p+9)},  // the largest subnormal
    };
    const struct {
        double x, sin;
    } sinCases[] = {
        {0.0, 0.0}, {-0.0, -0.0}, {inf, nan}, {-inf, nan}, {nan, nan}, {tiny, tiny}, {-tiny, -tiny},
        {huge, Oracle(mpfr_sin, huge)}, {-huge, Oracle(mpfr_sin, -huge)},
        {0x1.fffffffffffffp-27, 0x1.fffffffffffffp-27},                   // below 2^-26 sin x rounds to x
        {0x1p-26, Oracle(mpfr_sin, 0x1p-26)},
        {0x1.6ac5b262ca1ffp+849, Oracle(mpfr_sin, 0x1.6ac5b262ca1ffp+849)},  // 2^-61 from a multiple of pi/2
        {0x1.921fb54442d18p+0, 1},                                        // the double nearest pi/2
    };
    // clang-format on
    for (const auto& c : expCases) ExpectSameDouble(RoundedExp(c.x), c.exp, "exp", c.x);
    for (const auto& c : sinCases) ExpectSameDouble(RoundedSin(c.x), c.sin, "sin", c.x);
}

}  // namespace
