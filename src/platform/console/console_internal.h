#pragma once
// The console's writes collected instead of written, for the tests.

#include <string>

void SetConsoleCapture(std::string* sink);  // console writes appended to *sink (nullptr: written again)
