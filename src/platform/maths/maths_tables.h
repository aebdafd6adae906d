#pragma once
// The constants of the own exp and sin (maths_tables.cpp, made by make_tables.py).

#include <cstdint>

#include "platform/maths/double_double.h"

constexpr int ExpTableSize = 128;          // 2^(j/128), j = 0..127
constexpr int InverseFactorialCount = 24;  // 1/n!, n = 0..23
constexpr int BigTableWords = 13;          // words of BigLn2 and BigHalfPi, the integer part first
constexpr int TwoOverPiWords = 48;         // 1536 bits of 2/pi after the point

extern const DoubleDouble ExpTable[ExpTableSize];                    // 2^(j/128), hi of 27 bits
extern const DoubleDouble InverseFactorials[InverseFactorialCount];  // 1/n!
extern const double Ln2By128Parts[3];                                // ln 2 / 128 = sum of the three
extern const double InverseLn2By128;                                 // 128 / ln 2, rounded
extern const double HalfPiParts[4];                                  // pi / 2 = sum of the four
extern const double TwoOverPi;                                       // 2 / pi, rounded
extern const uint32_t BigLn2[BigTableWords];                         // ln 2 to 384 bits
extern const uint32_t BigHalfPi[BigTableWords];                      // pi / 2 to 384 bits
extern const uint32_t TwoOverPiBits[TwoOverPiWords];                 // 2 / pi, the first bit worth 2^-1
