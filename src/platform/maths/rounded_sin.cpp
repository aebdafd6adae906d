#include "platform/maths/rounded_sin.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/maths/big_fixed.h"
#include "platform/maths/double_bits.h"
#include "platform/maths/double_double.h"
#include "platform/maths/maths_tables.h"
#include "platform/maths/rounded_sin_internal.h"

// sin x = +-sin r or +-cos r, with x = k pi/2 + r and |r| <= pi/4. Below 2^19 the fast
// evaluation takes r = x - k (P1 + P2 + P3 + P4) in pairs of doubles (Cody and Waite's
// reduction, the first three parts short enough that k times each is exact), then the
// series of sin r or cos r, and keeps the result when Ziv's test shows one nearest double.
// Otherwise the fixed-point evaluation decides: x 2/pi from the bits of 2/pi that matter for
// x's exponent (Payne and Hanek's reduction), the series in 384 bits. The hardest arguments
// of sin in double lie about 2^-125 from the middle of two doubles, far above its error.

namespace {

// Error bounds of the fast evaluation: relative, about 2^-72 of the series and 2^-100 of the
// pairs, with a margin of 64; absolute, of r, k 2^-157 of the four parts and the pairs' sums.
constexpr double FastRelativeError = 0x1p-66;
constexpr double FastAbsoluteError = 0x1p-128;
constexpr double RoundingShift = 0x1.8p52;  // added and taken away, rounds a double below 2^51
constexpr int ExactGuardBits = 32;          // bits of x 2/pi kept below the 384 of the result

// (-1)^(n/2) / n!, the coefficient of r^n in the series of sin r (n odd) and cos r (n even).
DoubleDouble SeriesCoefficient(int n) {
    const DoubleDouble c = InverseFactorials[n];
    return (n / 2) % 2 == 0 ? c : DoubleDouble{-c.hi, -c.lo};
}

// The sum of the coefficients n = last, last - 2, ... down to n = first times z^((n - first)/2),
// by Horner's rule in pairs, the terms beyond `last` summed already in `inner` (doubles).
DoubleDouble SeriesInPairs(DoubleDouble z, double inner, int first, int last) {
    DoubleDouble sum = AddPairs(SeriesCoefficient(last), MultiplyDouble(z, inner));
    for (int n = last - 2; n >= first; n -= 2) sum = AddPairs(SeriesCoefficient(n), MultiplyPairs(z, sum));
    return sum;
}

// The same sum in doubles alone, for the small terms from `first` to `last`.
double SeriesInDoubles(double z, int first, int last) {
    double sum = 0;
    for (int n = last; n >= first; n -= 2) sum = SeriesCoefficient(n).hi + z * sum;
    return sum;
}

}  // namespace

bool FastSin(double x, double& rounded) {
    const double nearest = (x * TwoOverPi + RoundingShift) - RoundingShift;
    const int k = static_cast<int>(nearest);
    DoubleDouble r = TwoSum(x, -(nearest * HalfPiParts[0]));
    r = AddDouble(r, -(nearest * HalfPiParts[1]));
    r = AddDouble(r, -(nearest * HalfPiParts[2]));
    r = AddDouble(r, -(nearest * HalfPiParts[3]));
    const DoubleDouble z = MultiplyPairs(r, r);
    DoubleDouble value;
    if ((k & 1) == 0) {
        // sin r = r + r z (-1/3! + z (1/5! - z (1/7! - z (1/9! - ...)))), the terms from 1/9! in doubles.
        const DoubleDouble series = SeriesInPairs(z, SeriesInDoubles(z.hi, 9, 21), 3, 7);
        value = AddPairs(r, MultiplyPairs(MultiplyPairs(r, z), series));
    } else {
        // cos r = 1 + z (-1/2! + z (1/4! - z (1/6! - z (1/8! - ...)))), the terms from 1/8! in doubles.
        value = AddDouble(MultiplyPairs(z, SeriesInPairs(z, SeriesInDoubles(z.hi, 8, 22), 2, 6)), 1.0);
    }
    const double err = FastRelativeError * std::fabs(value.hi) + FastAbsoluteError;
    if (!RoundsTheSame(value, err, rounded)) return false;
    if (k & 2) rounded = -rounded;
    return true;
}

double ExactSin(double x) {
    assert(std::isfinite(x) && !(std::fabs(x) < 0x1p-26) && "ExactSin's range");
    // |x| = m 2^e with m an integer of 53 bits.
    const uint64_t bits = BitsOfDouble(std::fabs(x));
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;
    // |x| 2/pi = m 2^e sum b_j 2^-j: the bits b_j with e - j >= 2 add multiples of 4, which
    // change nothing; those beyond `last` add less than 2^(53 + e - last) = 2^-(384 + guard).
    const int first = e - 1 > 1 ? e - 1 : 1;
    const int fractionBits = BigFractionBits + ExactGuardBits;
    const int last = e + 53 + fractionBits;
    // window = sum of b_j 2^(last - j) for j = first..last, 32 bits a word, the lowest first.
    constexpr int WindowWords = (BigFractionBits + ExactGuardBits + 53 + 2 + 31) / 32 + 1;
    uint32_t window[WindowWords] = {};
    for (int j = first; j <= last; ++j) {
        const int at = j - 1;
        if ((TwoOverPiBits[at / 32] >> (31 - at % 32)) & 1) window[(last - j) / 32] |= uint32_t{1} << ((last - j) % 32);
    }
    // product = m window, worth |x| 2/pi 2^(53 + fractionBits).
    uint32_t product[WindowWords + 2] = {};
    const uint32_t mWords[2] = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
    for (int i = 0; i < 2; ++i) {
        uint64_t carry = 0;
        for (int w = 0; w < WindowWords; ++w) {
            const uint64_t t = uint64_t{mWords[i]} * window[w] + product[i + w] + carry;
            product[i + w] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        product[i + WindowWords] = static_cast<uint32_t>(carry);
    }
    auto productBit = [&](int at) { return (product[at / 32] >> (at % 32)) & 1; };
    // |x| 2/pi = 4 n + q + f: q from the two bits above the point, f the 384 bits below it.
    const int point = 53 + fractionBits;
    int q = static_cast<int>(productBit(point) | (productBit(point + 1) << 1));
    BigFixed f;
    for (int b = 0; b < BigFractionBits; ++b) {
        if (productBit(point - BigFractionBits + b)) f.word[b / 32] |= uint32_t{1} << (b % 32);
    }
    // With f >= 1/2, the angle is (q + 1) pi/2 - (1 - f) pi/2: the smaller part keeps its bits.
    const bool mirrored = (f.word[BigWords - 2] >> 31) != 0;
    if (mirrored) f = BigSubtract(BigFromDouble(1.0), f), q = (q + 1) & 3;
    const BigFixed s = BigMultiply(f, BigFromTable(BigHalfPi));
    const BigFixed s2 = BigMultiply(s, s);
    // sin s = s - s^3/3! + ..., cos s = 1 - s^2/2! + ...: the terms added and taken away apart.
    const bool cosine = (q & 1) != 0;
    BigFixed term = cosine ? BigFromDouble(1.0) : s;
    BigFixed added = term, takenAway;
    bool subtract = true;
    for (uint32_t n = cosine ? 0 : 1; !BigIsZero(term); n += 2, subtract = !subtract) {
        term = BigDivideSmall(BigMultiply(term, s2), (n + 1) * (n + 2));
        if (subtract)
            takenAway = BigAdd(takenAway, term);
        else
            added = BigAdd(added, term);
    }
    const double magnitude = BigToDouble(BigSubtract(added, takenAway), 0);
    // (q + f) pi/2 with q = 0..3: sin s, cos s, -sin s, -cos s; mirrored: -sin s, cos s, sin s, -cos s.
    const bool negative = mirrored ? (q == 0 || q == 3) : (q >= 2);
    return (negative != (x < 0)) ? -magnitude : magnitude;
}

bool RoundedSinAbove(double x, double level) {
    // Below 2^19 sin x in doubles alone lies within 2^-50 of the exact value: x - k P1 is
    // exact, k times the rest of pi/2 within 2^-68, the series within 2^-54. Where that
    // estimate is farther than 2^-48 from level, the rounded sine lies on the same side.
    if (std::fabs(x) < 0x1p19) {
        const double nearest = (x * TwoOverPi + RoundingShift) - RoundingShift;
        const int k = static_cast<int>(nearest);
        const double r = (x - nearest * HalfPiParts[0]) - nearest * (HalfPiParts[1] + HalfPiParts[2]);
        const double z = r * r;
        double estimate = (k & 1) == 0 ? r + (r * z) * SeriesInDoubles(z, 3, 15) : 1 + z * SeriesInDoubles(z, 2, 16);
        if (k & 2) estimate = -estimate;
        if (estimate - level > 0x1p-48) return true;
        if (level - estimate > 0x1p-48) return false;
    }
    return RoundedSin(x) > level;
}

double RoundedSin(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN for NaN and for both infinities
    // |x| < 2^-26: sin x lies below x by less than x^3/6, under half an ulp of x.
    if (std::fabs(x) < 0x1p-26) return x;
    double rounded;
    if (std::fabs(x) < 0x1p19 && FastSin(x, rounded)) return rounded;
    return ExactSin(x);
}
