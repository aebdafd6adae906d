#include "platform/maths/rounded_exp.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/maths/big_fixed.h"
#include "platform/maths/double_bits.h"
#include "platform/maths/double_double.h"
#include "platform/maths/maths_tables.h"
#include "platform/maths/rounded_exp_internal.h"

// e^x = 2^k 2^(j/128) e^r, with n = 128 k + j the integer nearest x 128 / ln 2 and
// r = x - n ln 2 / 128, |r| <= 0.0028 (Tang's reduction). The fast evaluation carries r
// and the product in pairs of doubles and keeps them when Ziv's test shows one nearest
// double; otherwise the fixed-point evaluation, within 2^-360, decides: the hardest
// arguments of exp in double lie about 2^-120 from the middle of two doubles, far above it.

namespace {

// Relative error bound of the fast evaluation: the roundings of the terms below 2^-17 (the
// series, the products by the table's heads, their sums) add up to 2^-67.6 at most; the
// largest error against MPFR on 2 million arguments was 2^-68.7.
constexpr double FastRelativeError = 0x1p-67;
// 1.5 2^52: added to and taken from a double below 2^51, it rounds it to an integer.
constexpr double RoundingShift = 0x1.8p52;

// 2^n for the exponents of normal doubles, built from its bits.
double NormalPowerOfTwo(int n) { return DoubleOfBits(static_cast<uint64_t>(n + 1023) << 52); }

// FastExp, laid out where RoundedExp calls it.
inline bool FastExpOf(double x, double& rounded) {
    const double nearest = (x * InverseLn2By128 + RoundingShift) - RoundingShift;
    const int n = static_cast<int>(nearest);
    const int j = n & (ExpTableSize - 1);
    const int k = (n - j) / ExpTableSize;
    // Above 2^1023 (infinity or not) the fixed point decides; below 2^-1077 (x < -746) is refused.
    if (k > 1023 || k < -1077) return false;
    // r = x - n (L1 + L2 + L3) = rHigh + rLow: n L1 and n L2 are exact (n < 2^18, the parts
    // of 35 bits), so is x - n L1 (both multiples of the coarser lowest bit, below 2^-8);
    // rLow, below 2^-25, within 2^-78.
    const double rHigh = x - nearest * Ln2By128Parts[0];
    const double rLow = -(nearest * Ln2By128Parts[1]) - nearest * Ln2By128Parts[2];
    const double r = rHigh + rLow;
    // e^r - 1 - r = r^2 (1/2! + r/3! + ... + r^5/7!), below 2^-17: in doubles, within 2^-70;
    // in pairs of terms (Estrin's scheme), whose products do not wait on one another.
    const double r2 = r * r;
    const double c = InverseFactorials[2].hi + r * InverseFactorials[3].hi;
    const double d = InverseFactorials[4].hi + r * InverseFactorials[5].hi;
    const double e = InverseFactorials[6].hi + r * InverseFactorials[7].hi;
    const double tail = r2 * ((c + r2 * d) + (r2 * r2) * e);
    // 2^(j/128) e^r = (T + t)(1 + q), q = rHigh + rLow + tail, T of 27 bits: with qHead, rHigh to
    // 26 bits (a multiple of 2^-34, found by adding 1.5 2^18), T qHead is exact and the rest of
    // the products lie below 2^-17, within 2^-70.
    const double qHead = (rHigh + 0x1.8p18) - 0x1.8p18;
    const double qRest = (rHigh - qHead) + (rLow + tail);
    const DoubleDouble table = ExpTable[j];
    const DoubleDouble head = FastTwoSum(table.hi, table.hi * qHead);
    const double rest = table.hi * qRest + (table.lo + table.lo * (r + tail));
    const DoubleDouble value = FastTwoSum(head.hi, head.lo + rest);
    const double err = FastRelativeError * value.hi;
    // value > 0.98: from 2^k = 2^-1021 on, e^x is a normal double, the rounded value times 2^k.
    if (k >= -1021) {
        if (!RoundsTheSame(value, err, rounded)) return false;
        rounded = rounded * NormalPowerOfTwo(k);
        return true;
    }
    // Below, e^x 2^1074 = w: where w <= 2^52 the result is w rounded to an integer times 2^-1074
    // (a subnormal), the integer found by adding 2^52 (whose ulp is 1) to the pair.
    const double toUnits = NormalPowerOfTwo(k + 1074);
    const DoubleDouble w = {value.hi * toUnits, value.lo * toUnits};
    if (w.hi > 0x1p52) {
        if (!RoundsTheSame(value, err, rounded)) return false;
        rounded = rounded * NormalPowerOfTwo(k);
        return true;
    }
    const DoubleDouble shifted = TwoSum(w.hi, 0x1p52);
    const DoubleDouble units = {shifted.hi, shifted.lo + w.lo};
    if (!RoundsTheSame(units, err * toUnits, rounded)) return false;
    rounded = (rounded - 0x1p52) * 0x1p-1074;
    return true;
}

}  // namespace

bool FastExp(double x, double& rounded) { return FastExpOf(x, rounded); }

double ExactExp(double x) {
    assert(std::isfinite(x) && x >= -746 && x <= 710 && !(std::fabs(x) < 0x1p-54) && "ExactExp's range");
    const BigFixed ln2 = BigFromTable(BigLn2);
    const BigFixed a = BigFromDouble(std::fabs(x));
    // |x| = k ln 2 + r (x >= 0) or k ln 2 - r (x < 0) with 0 <= r < ln 2; e^x = 2^(+-k) e^r.
    int k = static_cast<int>(std::fabs(x) * 1.4426950408889634) + (x < 0 ? 1 : 0);
    BigFixed kLn2 = BigMultiplySmall(ln2, static_cast<uint32_t>(k));
    BigFixed r;
    if (x >= 0) {
        while (BigLess(a, kLn2)) kLn2 = BigSubtract(kLn2, ln2), --k;
        r = BigSubtract(a, kLn2);
        while (!BigLess(r, ln2)) r = BigSubtract(r, ln2), ++k;
    } else {
        while (BigLess(kLn2, a)) kLn2 = BigAdd(kLn2, ln2), ++k;
        r = BigSubtract(kLn2, a);
        while (!BigLess(r, ln2)) r = BigSubtract(r, ln2), --k;
    }
    // e^r = (e^s)^(2^16), s = r / 2^16 < 2^-16: the series of e^s is short (about 25 terms,
    // each below the one before, until they vanish), and the 16 squarings lose 16 of the
    // 384 bits.
    const BigFixed s = BigDivideSmall(r, 65536);
    BigFixed sum = BigFromDouble(1.0);
    BigFixed term = sum;
    for (uint32_t i = 1; !BigIsZero(term); ++i) {
        term = BigDivideSmall(BigMultiply(term, s), i);
        sum = BigAdd(sum, term);
    }
    for (int squaring = 0; squaring < 16; ++squaring) sum = BigMultiply(sum, sum);
    return BigToDouble(sum, x >= 0 ? k : -k);
}

double RoundedExp(double x) {
    if (std::isnan(x)) return x + x;
    if (x > 710) return std::numeric_limits<double>::infinity();
    if (x < -746) return 0;
    // |x| < 2^-54: e^x lies within half an ulp of 1 (and above 1 - 2^-54 for x < 0).
    if (std::fabs(x) < 0x1p-54) return 1;
    double rounded;
    if (FastExpOf(x, rounded)) return rounded;
    return ExactExp(x);
}
