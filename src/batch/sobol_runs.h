#pragma once
// The sensitivity indices of a batch, --sobol OUTPUT (repeatable) with --sample ranges and
// --runs N: the N (k + 2) runs of the design of sobol_indices.h, made in the vector lanes
// (simulation/lane_run.h) on worker threads, each run keeping only the tallies of its
// outputs over every step (sobol_outputs.h) and leaving their values in its own slots;
// then the indices, from the values in run order. So the indices are the same bytes for
// any --jobs. Instead of the runs' rows, the CSV gets one row per output and entry:
//   output,entry,S1,S1_low,S1_high,ST,ST_low,ST_high
// numbers in the shortest form that reads back (text/shortest_number.h), an index that
// is none (an output that does not vary) left empty.
//
// A run that overflows, or where an output has no value, is named in run order ("Overflow
// at t = X in run R", "No value of end(I1) in run R"), and no index is computed: each
// takes every run of the design.

#include <cstdint>
#include <string>
#include <vector>

#include "batch/csv_request.h"
#include "batch/csv_sweep.h"
#include "batch/run_design.h"
#include "batch/sobol_indices.h"
#include "model/model_data.h"

struct SobolTable {
    std::vector<std::string> outputs;  // "end(P1)", in the order of --sobol
    std::vector<std::string> entries;  // the --sample ranges' columns, "KPm[1]"
    std::vector<SobolIndex> indices;   // output o, entry e at [o * entries + e]
};

struct SobolResult {
    SobolTable table;                  // empty when a run is missing or the runs failed
    std::vector<std::string> missing;  // the lines that name the runs that are missing, in run order
    uint64_t missingRuns = 0;          // the runs they name
    std::string failure;               // why the runs could not be made; empty: they were
};

// Every run of `design` (SobolDesign) from `base` as the constants file and the settings
// left it, on request.jobs threads (0: one per core), then the indices of request.sobol.
// The progress line shows on a terminal unless caller.messages is given; caller.check is
// called on this thread while the runs and the resamples go on, and may stop them by throwing.
SobolResult MakeSobolIndices(const CsvExport& request, const RunDesign& design, const Model& base,
                             const SweepCaller& caller = {});
std::string SobolCsvText(const SobolTable& table);      // the header and a row per output and entry
std::string SobolConsoleText(const SobolTable& table);  // the same as an aligned table, 4 decimals
// "no indices: R runs of the design are missing (named above)", for a result with missing runs.
std::string SobolMissingRefusal(const SobolResult& result);
