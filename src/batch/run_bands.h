#pragma once
// The percentile bands of a batch (--bands): instead of every run's rows, one row for
// each kept step of a run (kept_rows.h) holding t and, for every curve column of the
// runs (P1, S1, ... I1, P2, ...), the levels of the list in their order, each the exact
// percentile (percentiles.h) of the runs' values at that step.
//
// The runs go on together through blocks of time: each run's model state and run record
// are kept between blocks, and in a block every run makes its steps of the block and
// leaves the values of its kept rows in the block's table; then every row's percentiles
// are taken and the rows written, and the next block begins. The blocks are as long as
// a fixed room for the values allows, so the memory is that of the runs' states and of
// that room, whatever --every. The runs of a block, and then its rows' percentiles, are
// spread over the worker threads; each value and each percentile comes from its run and
// its step alone, so the bytes are the same for any number of workers.
//
// A run that overflows gives no values from the step that overflowed on: a band at a step
// is taken over the runs that have a value there, a column with no value at a step (the
// Pass. intensity may have none) is left empty, and the rows end after the last kept step
// that some run reached. Each overflow is named on standard error, in run order within a
// block ("Overflow at t = X in run R"), as a sweep names it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "batch/csv_output.h"
#include "batch/csv_request.h"
#include "batch/run_design.h"
#include "model/model_data.h"

// The room for the values of a block's rows, all runs together: 16 MB keeps a band of
// 10,000 runs with every row within 64 MB in all (59 MB, where 64 MB took 109 MB and a
// quarter less time); a batch too large for one row in it takes one row a block.
constexpr size_t BandValuesBudgetBytes = 16u << 20;

// The header "t,P1_p5,P1_p50,...,S1_p5,..." and the rows of the bands of every run of
// `design`, made from `base` as the constants file and the settings left it, on
// request.jobs threads (0: one per core). `runsMade` counts the runs. Returns the exit
// status: 0, or 1 after an overflow or a failed write that the output keeps. The blocks
// hold as many rows as `valuesBudgetBytes` allows, at least one: the bytes are the same
// for any room.
int WriteBandRows(const CsvExport& request, const RunDesign& design, const Model& base, CsvOutput& output,
                  uint64_t& runsMade, size_t valuesBudgetBytes = BandValuesBudgetBytes);
// The header alone, for the m ethnoses of the runs.
std::string BandHeader(const CsvExport& request, int m);
