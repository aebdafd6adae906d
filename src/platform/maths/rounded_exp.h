#pragma once
// e^x rounded to the nearest double, the same bits in every build and on every machine:
// the model's values must not depend on the maths library that a build links.

double RoundedExp(double x);  // e^x to nearest: exact specials, subnormals, 0 and infinity past the range
