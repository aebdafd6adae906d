#pragma once
// The random numbers of a sampled design: SplitMix64, whose every output is fixed by its
// seed and its place alone (output k = the mix of seed + k * 0x9E3779B97F4A7C15, modulo
// 2^64), turned into numbers by integer arithmetic and one exact scaling. The same seed
// gives the same design on every machine, with any compiler and library, and any output
// can be had without the ones before it, so runs are drawn in any order on any thread.

#include <cstdint>

uint64_t SplitMixOutput(uint64_t seed, uint64_t place);  // output number `place` (1, 2, ...) of the seed's stream
double UnitFraction(uint64_t bits);                      // (bits >> 11) * 2^-53: in [0, 1), 53 bits
uint64_t BelowBound(uint64_t bits, uint64_t bound);      // floor(bits * bound / 2^64): in [0, bound)
