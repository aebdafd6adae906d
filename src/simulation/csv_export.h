#pragma once
// The batch run, --csv: reads New_Mod.cf and the settings of the command line,
// integrates without a screen and writes the curves as CSV to a file ("-": standard
// output). A sweep makes a run for every point of its grid. Reports go to standard
// error; no key is awaited.

#include <cstdint>
#include <string>
#include <vector>

#include "constants/constant_settings.h"
#include "constants/constant_sweep.h"
#include "simulation/simulation_run.h"

struct CsvExport {
    std::string path;                       // the CSV file, "-" for standard output
    uint16_t timeScale = StartTimeScale;    // the span of every run
    uint32_t every = 1;                     // every Nth step's row, with the first and the last
    std::vector<ConstantSetting> settings;  // read after the file, in order
    std::vector<SweepAxis> sweeps;          // none: one run
    uint32_t jobs = 0;                      // worker processes of a sweep; 0: one per core
};

// Returns the exit status: 0 when every run completed; 1 for a setting or a swept entry
// that does not fit the constants, or a run stopped by a value out of the real range.
int RunCsvExport(const CsvExport& request);
