#pragma once
// Unsigned fixed-point numbers of 32 integer bits and 384 bits after the point, in 32-bit
// words: the exact fallback of the own exp and sin, which decides the cases where the
// pairs of doubles cannot. Only 32 x 32 -> 64-bit products: the same in every build.

#include <cstdint>

constexpr int BigWords = 13;                          // word 12 the integer part, word 0 the lowest
constexpr int BigFractionBits = 32 * (BigWords - 1);  // 384

struct BigFixed {
    uint32_t word[BigWords] = {};  // value = sum of word[i] 2^(32 (i - 12))
};

BigFixed BigFromTable(const uint32_t* words);                // BigWords words, the integer part first
BigFixed BigFromDouble(double x);                            // 0 <= x < 2^32; bits below 2^-384 dropped
BigFixed BigAdd(const BigFixed& a, const BigFixed& b);       // a + b, below 2^32
BigFixed BigSubtract(const BigFixed& a, const BigFixed& b);  // a - b, for a >= b
bool BigLess(const BigFixed& a, const BigFixed& b);          // a < b
bool BigIsZero(const BigFixed& a);                           // a == 0
BigFixed BigMultiply(const BigFixed& a, const BigFixed& b);  // a b below 2^32, cut after 2^-384
BigFixed BigMultiplySmall(const BigFixed& a, uint32_t n);    // a n below 2^32
BigFixed BigDivideSmall(const BigFixed& a, uint32_t n);      // a / n, cut after 2^-384; n > 0
double BigToDouble(const BigFixed& a, int scale);            // a 2^scale to the nearest double (subnormals, overflow)
