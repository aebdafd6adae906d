#pragma once
// The limits of a batch run, in one place: the command line checks its options against
// them, the Python module its arguments (and gives them as ethnosim.LIMITS), and the
// cluster scripts read them from the module.

#include <cstdint>

#include "batch/band_levels.h"
#include "batch/csv_sweep.h"
#include "constants/constant_sweep.h"
#include "platform/files/files.h"

// The time scale of a --csv run is the 16-bit setting; the window's plots draw 1..10000,
// the most that the time scale dialog takes.
constexpr uint32_t CsvTimeScaleLimit = 65535;
constexpr uint32_t WindowTimeScaleLimit = 10000;
constexpr uint32_t EveryLimit = 1'000'000;  // --every: far past the 4001 steps of a run

// Each limit by the name the Python module gives it.
struct NamedLimit {
    const char* name;
    uint64_t value;
};
// clang-format off
constexpr NamedLimit BatchLimits[] = {
    {"time_scale", CsvTimeScaleLimit},   // the span of a batch run, 1..this
    {"every", EveryLimit},               // every Nth step's row, N 1..this
    {"jobs", MaxSweepJobs},              // worker threads of a sweep
    {"runs", MaxSweepRuns},              // the runs of a sweep or a sample
    {"model_bytes", ModelFileLimit.bytes},  // the size of a model file
    {"bands", MaxBandLevels},           // the percentiles of one list of bands
};
// clang-format on
