#pragma once
// The runs of a --sweep, spread over worker processes. The model's constants and state
// are single instances that the rate functions read, so two runs cannot share a process
// at the same time: each worker is a process of its own (fork), with its own copy of
// them as the constants file and the settings left them. Worker j of J makes the runs
// j, j + J, j + 2J, ... and sends the rows of each as one block through its pipe; the
// program writes the blocks in run order, so the output is the same for any J.

#include <cstdint>
#include <vector>

#include "model/model_data.h"
#include "simulation/csv_output.h"
#include "simulation/csv_request.h"

constexpr uint32_t MaxSweepJobs = 1024;

uint32_t AvailableCores();  // the processors this program may run on, at least 1
// Writes the rows of every run of the grid, "run,VALUES,t,...", run 1 first. A run that
// overflows is named on standard error ("Overflow at t = X in run R") and the others go
// on. Returns the exit status: 0, or 1 after an overflow or a worker that failed.
int RunCsvSweep(const CsvExport& sweep, const Model& base, CsvOutput& output);
