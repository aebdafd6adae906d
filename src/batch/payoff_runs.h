#pragma once
// The payoffs of a batch (--payoff with --data): the runs of a sweep, a sample or a design
// (a shard's, or all) made in the vector lanes on worker threads, each run tallying its
// payoff from every step's row (payoff.h) instead of keeping its rows, and written in
// run order, one row a run:
//   run,VALUES...,payoff
// the design's values as the sweep writes them, the payoff in the shortest form that
// reads back ("inf" where the run has no value for an observation). The same bytes for
// any --jobs. A run that overflows is named on standard error ("Overflow at t = X in run
// R"), its payoff inf, and the others go on.

#include <cstdint>
#include <string>

#include "batch/csv_output.h"
#include "batch/csv_request.h"
#include "batch/csv_sweep.h"
#include "batch/payoff.h"
#include "batch/run_design.h"
#include "batch/run_shard.h"
#include "model/model_data.h"

std::string PayoffText(double payoff);  // the shortest text that reads back, or "inf"
// "run,KPm[1],...,payoff\n": the header of a batch's payoffs.
std::string PayoffHeader(const RunDesign& design);
// Writes the payoff row of every run of `range`; `runsWritten` counts them. Returns the
// exit status: 0, or 1 after an overflow or a run that could not be made.
int RunPayoffSweep(const CsvExport& request, const RunDesign& design, RunRange range, const Model& base,
                   const PayoffData& data, CsvOutput& output, uint64_t& runsWritten, const SweepCaller& caller = {});
