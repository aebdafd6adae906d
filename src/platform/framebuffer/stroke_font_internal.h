#pragma once
// The stroked font's measure that the tests check on its own.

int StrokedTextHeight(int size);  // pixels of a line of stroked text
