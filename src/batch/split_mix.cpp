#include "batch/split_mix.h"

namespace {

constexpr uint64_t GoldenGamma = 0x9E3779B97F4A7C15u;  // the stream's step, 2^64 / the golden ratio, odd

}  // namespace

uint64_t SplitMixOutput(uint64_t seed, uint64_t place) {
    uint64_t z = seed + place * GoldenGamma;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

double UnitFraction(uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

// The high 64 bits of the 128-bit product, from the four products of 32-bit halves.
uint64_t BelowBound(uint64_t bits, uint64_t bound) {
    const uint64_t aLow = bits & 0xffffffffu, aHigh = bits >> 32;
    const uint64_t bLow = bound & 0xffffffffu, bHigh = bound >> 32;
    const uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xffffffffu) + (highLow & 0xffffffffu);
    return highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}
