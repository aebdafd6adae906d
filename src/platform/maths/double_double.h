#pragma once
// Sums and products of doubles kept exactly as a pair hi + lo (|lo| <= half an ulp of hi),
// from Dekker's and Knuth's error-free steps. Every product and sum is written out, never
// fused: the steps are exact only when each operation is rounded on its own, which the
// build asks for (-ffp-contract=off, and the pragmas below for every file that includes
// this one) on machines with and
// without a fused multiply-add, and only in plain double precision.

#include <cfloat>

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif
#if defined(__FAST_MATH__)
#error "the own exp and sin need IEEE arithmetic: build without -ffast-math"
#endif
static_assert(FLT_EVAL_METHOD == 0, "the own exp and sin need each double operation rounded to double");

struct DoubleDouble {
    double hi = 0;  // the nearest double to the value
    double lo = 0;  // what is left
};

// a + b exactly, for any a and b (Knuth's two-sum).
inline DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bPart = s - a;
    const double aPart = s - bPart;
    return {s, (a - aPart) + (b - bPart)};
}

// a + b exactly, where |a| >= |b| or a is zero (Dekker's fast two-sum).
inline DoubleDouble FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a as two halves of 26 bits each, whose products are exact (Veltkamp's split).
inline DoubleDouble SplitHalves(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double high = c - (c - a);
    return {high, a - high};
}

// a b exactly (Dekker's product), for |a b| well inside the range of doubles.
inline DoubleDouble TwoProduct(double a, double b) {
    const double p = a * b;
    const DoubleDouble x = SplitHalves(a);
    const DoubleDouble y = SplitHalves(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// a + b, a pair and a double, within about 2^-104 of the larger of a and the sum.
inline DoubleDouble AddDouble(DoubleDouble a, double b) {
    const DoubleDouble s = TwoSum(a.hi, b);
    return FastTwoSum(s.hi, s.lo + a.lo);
}

// a + b of two pairs, within about 2^-104 of the larger of them and the sum.
inline DoubleDouble AddPairs(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble s = TwoSum(a.hi, b.hi);
    return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

// a b, a pair and a double, within about 2^-104 relative.
inline DoubleDouble MultiplyDouble(DoubleDouble a, double b) {
    const DoubleDouble p = TwoProduct(a.hi, b);
    return FastTwoSum(p.hi, p.lo + a.lo * b);
}

// a b of two pairs, within about 2^-103 relative.
inline DoubleDouble MultiplyPairs(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble p = TwoProduct(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// The double nearest to every value within err of hi + lo, in `rounded`; false when two
// doubles are nearest to some of them (Ziv's test: then a closer evaluation must decide).
inline bool RoundsTheSame(DoubleDouble value, double err, double& rounded) {
    const double above = value.hi + (value.lo + err);
    const double below = value.hi + (value.lo - err);
    rounded = above;
    return above == below;
}
