#pragma once
// The batch run, --csv: reads New_Mod.cf and the settings of the command line,
// integrates without a screen and writes the curves as CSV to a file ("-": standard
// output). A sweep makes a run for every point of its grid. Reports go to standard
// error; no key is awaited.

#include "batch/csv_request.h"

// Returns the exit status: 0 when every run completed; 1 for a setting or a swept entry
// that does not fit the constants, or a run stopped by a value out of the real range.
int RunCsvExport(const CsvExport& request);
