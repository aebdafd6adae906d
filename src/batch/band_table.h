#pragma once
// src/batch/band_table.h -- the percentile bands of a batch of runs, held in memory:
// for each kept step (kept_rows.h, with request.every), t and, for each chosen curve
// column of the runs, the chosen percentiles of the runs' values at that step (exact, as
// percentiles.h takes them). The screen's bands and the Python module's bands() read it;
// --bands writes the same numbers as CSV rows.
//
// The runs go on together through blocks of time, in groups in the vector lanes
// (lane_run.h: the widest kind, or the one ETHNOSIM_LANES names; a name that is none, which
// the command line refuses, gives the widest): what lasts of each group is kept between
// blocks, and in a block every group makes its steps of the block and leaves the values
// of the chosen columns at its kept rows in the block's table; then every row's
// percentiles are taken, each column sorted on from the order of the row before, and the
// rows handed on, and the next block begins. The workers are started once and kept
// across the blocks. The blocks are as long as a fixed room for the values allows, so the
// memory is that of the runs' states and of that room, whatever every. Each value and each
// percentile comes from its run and its step alone, the lanes' values being the scalar
// step's to the last bit, so the numbers are the same for any number of workers, any
// room and any lanes.
//
// A run that overflows gives no values from the step that overflowed on: a band at a step
// is taken over the runs that have a value there, a column with no value at a step (the
// Pass. intensity may have none) is NaN, and the rows end after the last kept step that
// some run reached.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "batch/run_design.h"
#include "model/model_data.h"
#include "simulation/simulation_run.h"

struct BandRequest {
    uint16_t timeScale = StartTimeScale;  // the span of every run
    uint32_t every = 1;                   // every Nth step's row, with the first and the last
    std::vector<double> percents;         // the levels, 0..100, in the order wanted
    std::vector<int> columns;             // places in CurveColumnNames(m), 0-based, ascending; empty: every column
    uint32_t jobs = 0;                    // worker threads; 0: one per core
};

// A run that overflowed: named as RunOverflowText names it.
struct BandOverflow {
    uint64_t run = 0;  // 0-based
    double t = 0;
};

struct BandTable {
    int m = 0;  // ethnoses of the runs
    uint64_t runs = 0;
    std::vector<int> columns;   // the columns held, as places in CurveColumnNames(m)
    size_t levelCount = 0;      // request.percents.size()
    std::vector<double> times;  // t of each row
    // row r, held column c, level k at [(r * columns.size() + c) * levelCount + k]; NaN where no run has a value
    std::vector<double> values;
    std::vector<BandOverflow> overflows;  // in run order
    bool stopped = false;                 // `stop` answered true: the rows made before it are kept
};

// Asked on the calling thread at least every few milliseconds while the runs are made;
// true stops the work as soon as it can (within milliseconds), the workers joined.
using BandStop = std::function<bool()>;

// The room for the values of a block's rows, all runs together: 16 MB keeps a band of
// 10,000 runs with every row within 64 MB in all (41 MB); a batch too large for one row
// in it takes one row a block.
constexpr size_t BandValuesBudgetBytes = 16u << 20;

// One block's rows as the engine hands them on: `rows` rows in step order, row r's t at
// times[r] and its levels laid out as BandTable's values; then the runs that overflowed
// in the block, in run order.
struct BandBlock {
    size_t rows = 0;
    const double* times = nullptr;
    const double* levels = nullptr;
    const BandOverflow* overflows = nullptr;
    size_t overflowCount = 0;
};
// Takes a block's rows; false stops the runs (a failed write).
using BandBlockTaker = std::function<bool(const BandBlock& block)>;

// Every run of `design` (SampleDesign, GridDesign or a design file's), made from `base` as
// the constants file and the settings left it; the same numbers for any jobs.
BandTable MakeBandTable(const BandRequest& request, const RunDesign& design, const Model& base,
                        const BandStop& stop = {});
// The value of row r, held column c (place in table.columns), level k.
double BandValue(const BandTable& table, size_t row, size_t column, size_t level);
// The engine of both: the blocks of rows in order to `take`, each block's values within
// `valuesBudgetBytes` (at least one row a block; the numbers are the same for any room).
// False when `stop` or `take` stopped the runs.
bool MakeBandBlocks(const BandRequest& request, const RunDesign& design, const Model& base, const BandStop& stop,
                    const BandBlockTaker& take, size_t valuesBudgetBytes = BandValuesBudgetBytes);
