#pragma once
// The percentile bands of a batch (--bands): instead of every run's rows, one row for
// each kept step of a run (kept_rows.h) holding t and, for every curve column of the
// runs (P1, S1, ... I1, P2, ...), the levels of the list in their order, each the exact
// percentile (percentiles.h) of the runs' values at that step: the rows of the band table
// (band_table.h), written block by block as its engine makes them. A column with no value
// at a step is left empty. Each overflow is named on standard error, in run order within
// a block ("Overflow at t = X in run R"), as a sweep names it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "batch/band_table.h"
#include "batch/csv_output.h"
#include "batch/csv_request.h"
#include "batch/run_design.h"
#include "model/model_data.h"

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
