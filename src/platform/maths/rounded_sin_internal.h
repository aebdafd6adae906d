#pragma once
// The two evaluations behind RoundedSin, for the tests to check each alone.

// sin x from pairs of doubles, for 2^-26 <= |x| < 2^19: false when the pair's error bound
// leaves two doubles possible (then ExactSin decides).
bool FastSin(double x, double& rounded);
// sin x from 384-bit fixed point and 1536 bits of 2/pi, for finite x with 2^-26 <= |x|.
double ExactSin(double x);
