#pragma once
// The number text of the CSV rows: a double in the shortest form that reads back to the
// same double, byte for byte what std::to_chars(first, last, value) writes, in less
// time (a run's rows take half the time to format). The digits are those of the
// shortest decimal in the value's rounding interval, the one nearest the value when
// several are as short (found with one 128-bit multiplication a bound, after Giulietti's
// "Schubfach"); they are written in fixed notation, or in scientific notation where
// that is shorter. Zero, the infinities, the NaNs and the whole numbers of fixed
// notation are left to std::to_chars.

#include <cstddef>

constexpr size_t CsvNumberRoom = 32;  // the most a number takes ("-2.2250738585072014e-308")

// Writes `value` at `at`, which has room for CsvNumberRoom; the end of what was written.
char* WriteCsvNumber(char* at, double value);
