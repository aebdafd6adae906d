#pragma once
// The syntax of a number in the constants file: an optional sign, digits with an
// optional decimal point (digits may be missing on one side of it), and an optional
// exponent of "E" or "e", an optional sign and digits. Nothing else: no blanks, no
// locale, no hexadecimal, no inf or nan. A value too large for a double is invalid;
// one too small underflows to zero as the arithmetic would.

#include <cstdint>
#include <string_view>

// True with `value` set when the whole of `text` is such a number; false otherwise.
bool ParseConstantNumber(std::string_view text, double& value);
// Whole numbers of the command line: digits only, as many as written (leading zeros do
// not count). True with `value` set, which stops growing at `limit` + 1, so any value
// past the limit reads as limit + 1.
bool ParseWholeNumber(std::string_view text, uint32_t limit, uint32_t& value);
