#pragma once
// Doubles to decimal text and back, in the bytes of <charconv>'s std::to_chars and
// std::from_chars (the "C" locale's point, never a locale's). Every conversion of a
// double between text and value in the program goes through here: the native build
// hands them to the C++ library's own; the web build's library has no floating-point
// <charconv>, and its version (double_chars_web.cpp) makes the same bytes from the C
// library's exact printf and correctly rounded strtod.

#include <charconv>

// std::to_chars(first, last, value): the shortest text that reads back as `value`, in
// fixed notation where that is no longer than scientific notation.
std::to_chars_result WriteDoubleChars(char* first, char* last, double value);
// std::to_chars(first, last, value, format, precision) for fixed, scientific and general.
std::to_chars_result WriteDoubleChars(char* first, char* last, double value, std::chars_format format, int precision);
// std::from_chars(first, last, value) in its general format.
std::from_chars_result ReadDoubleChars(const char* first, const char* last, double& value);
