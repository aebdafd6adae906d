#pragma once
// The batch run: reads New_Mod.cf, integrates without a screen and writes the curves as
// CSV to a file ("-": standard output). Reports go to standard error; no key is awaited.

#include <cstdint>
#include <string>

// Returns the exit status: 0 when the run completed, 1 when a value left the real range.
int RunCsvExport(const std::string& path, uint16_t timeScale);
