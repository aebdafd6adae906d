#pragma once
// Numbers as the windows and the plot show them: whole numbers as plain decimal text,
// and the value-axis labels as an integer part, a point and at most three decimals,
// leaving out the decimals the value does not need ("2.5", "3.", "0.063").

#include <cstdint>
#include <string>

std::string IntToText(int value);  // "-32768", "0", "70": no leading zeros, no fill; 16-bit settings pass their signed reading
// The integer part of x rounded to thousandths, ".", then as many of the three decimals
// as the fraction of x itself needs. Made for values of 0 or more; a negative value gives
// its integer part (or "0") and the point alone.
std::string RealToText(double x);
