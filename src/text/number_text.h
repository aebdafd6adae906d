#pragma once
// Numbers as the windows and the plot show them: whole numbers as plain decimal text,
// the value-axis labels as an integer part, a point and at most three decimals, leaving
// out the decimals the value does not need ("2.5", "3.", "0.063"), and the values that
// the windows list (the cursor's line, the Constants window) with six significant digits.

#include <cstdint>
#include <string>

std::string IntToText(
    int value);  // "-32768", "0", "70": no leading zeros, no fill; 16-bit settings pass their signed reading
// The integer part of x rounded to thousandths, ".", then as many of the three decimals
// as the fraction of x itself needs. Made for values of 0 or more; a negative value gives
// its integer part (or "0") and the point alone.
std::string RealToText(double x);
// x rounded to six significant digits. Where the power of ten of the rounded value lies
// in -4..5 the text is plain decimal, without the zeros at the end of its fraction nor a
// point with nothing after it ("3", "20.5", "-0.0055", "999999"); elsewhere it is the
// power-of-ten form with all six digits ("8.88250e+06", "1.21000e-05"), so that a text
// of that form shows the precision it has. -0 is "0"; "inf", "-inf", "nan" as they are.
std::string ValueText(double x);
