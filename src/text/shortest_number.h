#pragma once
// The number text of the CSV rows: a double in the shortest form that reads back to the
// same double, byte for byte what std::to_chars(first, last, value) writes, in less
// time (the numbers of a run's rows in three quarters of it, measured in
// bench/shortest_number_bench.cpp). The digits are those of the shortest decimal in the
// value's rounding interval, the one nearest the value when several are as short (found
// with one 128-bit multiplication a bound, after Giulietti's "Schubfach"); they are
// written in fixed notation, or in scientific notation where that is shorter. Zero, the
// infinities, the NaNs and the whole numbers of fixed notation are left to double_chars.h.

#include <cstddef>

// The room a number is written into: its text takes at most 24 bytes
// ("-2.2250738585072014e-308"); the writer may use the rest as scratch.
constexpr size_t CsvNumberRoom = 40;

// Writes `value` at `at`, which has room for CsvNumberRoom; the end of what was written.
// The bytes between that end and the end of the room may be changed.
char* WriteShortestNumber(char* at, double value);
