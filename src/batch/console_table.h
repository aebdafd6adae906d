#pragma once
// The tables a batch shows on the console (the sensitivity indices, a chain's summary):
// lines of cells, each column as wide as its widest cell, names to the left and numbers
// to the right, two blanks between columns and none at a line's end.

#include <cstddef>
#include <string>
#include <vector>

// `lines` (the header first, every line with the same number of cells) as text, one line
// each; the first `nameColumns` columns to the left, the others to the right.
std::string ConsoleTableText(const std::vector<std::vector<std::string>>& lines, size_t nameColumns);
