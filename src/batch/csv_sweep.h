#pragma once
// The runs of a --sweep, made on worker threads. Each run works on a model and a run
// record of its own, copied from the sweep's model as the constants file and the
// settings left it, so runs go on side by side without sharing anything. The rows of
// each run are made into a block of a fixed pool (ordered_runs.h) and written in run
// order, so the output is the same bytes for any number of jobs, and the memory is that
// of the pool whatever the number of jobs.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "batch/csv_output.h"
#include "batch/csv_request.h"
#include "batch/ordered_runs.h"
#include "batch/run_design.h"
#include "batch/run_shard.h"
#include "model/model_data.h"

constexpr uint32_t MaxSweepJobs = MaxRunWorkers;

// A sweep started by a caller that keeps its own standard error (the Python module): the
// sweep's lines go to `messages` instead, with no progress line, and `check` is called on
// the calling thread after every delivered group of runs and at least every
// RunProgressPeriodMs while it waits. The check stops the sweep by throwing: the workers
// are joined and the exception goes on to the caller of RunDesignSweep.
struct SweepCaller {
    FILE* messages = nullptr;     // nullptr: standard error, with the progress line on a terminal
    std::function<void()> check;  // may be empty
};

uint32_t AvailableCores();  // the processors this program may run on, at least 1
// Writes the rows of every run of the grid, "run,VALUES,t,...", run 1 first, on
// sweep.jobs threads (0: one per core). A run that overflows is named on standard error
// ("Overflow at t = X in run R") and the others go on. Returns the exit status: 0, or 1
// after an overflow or a run that could not be made.
int RunCsvSweep(const CsvExport& sweep, const Model& base, CsvOutput& output);
// The same for the runs of `range` of a design (a shard's, or all), each numbered as in
// the whole design; `runsWritten` counts the runs whose rows were written.
int RunDesignSweep(const CsvExport& sweep, const RunDesign& design, RunRange range, const Model& base,
                   CsvOutput& output, uint64_t& runsWritten, const SweepCaller& caller = {});
// False with a message when ETHNOSIM_LANES names no vector width this processor offers.
bool CheckSweepLanes(std::string& error);
