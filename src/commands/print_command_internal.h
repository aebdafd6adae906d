#pragma once
// The step of the print command that the tests check on its own.

#include <string>
#include <vector>

// The messages of the print window in ScreenFont, each wrapped over the lines of the
// window, the last line shown ending in "..." when more follow.
std::vector<std::string> PrintWindowLines(const std::vector<std::string>& messages);
