#pragma once
// The points of a Sobol' low-discrepancy sequence, for the design of the sensitivity
// indices (sobol_indices.h). The sequence is GSL's (gsl_qrng_sobol of the GNU Scientific
// Library, Debian's libgsl-dev, linked in): its first point is (0.5, ..., 0.5), the point
// at the origin being left out, and it has at most 40 dimensions. Its points are the same
// on every machine: they are sums of binary fractions, exact in a double.

#include <cstdint>
#include <vector>

uint32_t MaxSobolDimensions();  // GSL's limit on the dimensions of its sequence: 40
// The first `count` points of the sequence of `dimensions` (1..MaxSobolDimensions()),
// coordinate d of point p at [p * dimensions + d], each in (0, 1).
std::vector<double> SobolPoints(uint32_t dimensions, uint64_t count);
