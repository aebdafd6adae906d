#pragma once
// A model constant as a window shows it: six significant digits, the shorter of the
// plain and the exponent form as printf's %g chooses ("0.0055", "20", "1.21e-05"), the
// decimals the value does not need left out. The value-axis labels' RealToText keeps
// three decimals, too few for constants of 0.0002.

#include <string>

std::string ValueText(double x);  // "-0.5", "1e+10", "inf", "nan"
