#pragma once
// The two evaluations behind RoundedExp, for the tests to check each alone.

// e^x from pairs of doubles, for the x whose result is a normal double: false when the
// pair's error bound leaves two doubles possible (then ExactExp decides).
bool FastExp(double x, double& rounded);
// e^x from 384-bit fixed point, for finite x with 2^-54 <= |x| and -746 <= x <= 710.
double ExactExp(double x);
