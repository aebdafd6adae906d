#pragma once
// sin x rounded to the nearest double, the same bits in every build and on every machine:
// the model's values must not depend on the maths library that a build links.

double RoundedSin(double x);                   // sin x to nearest, x in radians: sin(+-0) = +-0, NaN for infinities
bool RoundedSinAbove(double x, double level);  // RoundedSin(x) > level, most often from a cheaper estimate
