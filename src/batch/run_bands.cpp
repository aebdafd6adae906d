#include "batch/run_bands.h"

// [SECTION] the block's table   [SECTION] the runs of a block   [SECTION] the rows of a block

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/csv_rows.h"
#include "batch/csv_sweep.h"
#include "batch/percentiles.h"
#include "simulation/kept_rows.h"
#include "simulation/simulation_run.h"
#include "text/shortest_number.h"

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// Calls work(worker, index) for every index 0..count-1 on `workers` threads, this one
// among them; each index is taken once, by whichever thread comes to it. A thread that
// cannot be started leaves its share to the others.
template <typename Work>
void SpreadOver(uint32_t workers, size_t count, const Work& work) {
    std::atomic<size_t> next{0};
    const auto take = [&](uint32_t worker) {
        for (size_t index = next.fetch_add(1); index < count; index = next.fetch_add(1)) work(worker, index);
    };
    std::vector<std::thread> threads;
    for (uint32_t worker = 1; worker < workers && worker < count; ++worker) {
        try {
            threads.emplace_back(take, worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    take(0);
    for (std::thread& thread : threads) thread.join();
}

// [SECTION] the block's table

// A run between blocks: its working state and its record.
struct BandRun {
    ModelState state;
    RunRecord record;
    bool goesOn = true;         // steps are left for a later block
    bool overflowTold = false;  // its overflow was named on standard error
};

// The layout of a block: for each row, each run's `columns` values (t, then the curve
// columns) side by side, as the run makes them.
struct BlockShape {
    uint64_t runs = 0;
    size_t columns = 0;         // t and the curve columns
    size_t slots = 0;           // rows a block may hold: rowsPerBlock and the last step's
    uint64_t rowsPerBlock = 0;  // the kept steps that are multiples of every
    uint64_t stepsPerBlock = 0;
    uint32_t every = 1;
};

size_t ValueIndex(const BlockShape& shape, size_t slot, size_t column, uint64_t run) {
    return (slot * shape.runs + run) * shape.columns + column;
}

BlockShape ShapeOf(const CsvExport& request, uint64_t runs, int m, size_t valuesBudgetBytes) {
    BlockShape shape;
    shape.runs = runs;
    shape.columns = 1 + static_cast<size_t>(m) * (VariableCount + 1);
    shape.every = request.every;
    const uint64_t rowBytes = static_cast<uint64_t>(shape.columns) * runs * sizeof(double);
    const uint64_t keptRows = KeptRowsAtMost(request.every);
    shape.rowsPerBlock = std::clamp<uint64_t>(valuesBudgetBytes / rowBytes, 1, keptRows);
    shape.slots = static_cast<size_t>(shape.rowsPerBlock) + 1;
    shape.stepsPerBlock = shape.rowsPerBlock * request.every;
    return shape;
}

// The row of the block that the kept step `step` of block `block` fills: a multiple of
// every by its place, the last step (of no multiple) after the multiple before it.
size_t SlotOfStep(const BlockShape& shape, uint64_t block, uint64_t step) {
    const uint64_t row = step / shape.every - block * shape.rowsPerBlock;
    return static_cast<size_t>(step % shape.every == 0 ? row : row + 1);
}

// t and the curve values of the model's state as it is now, into the run's place of `slot`.
void KeepValues(const BlockShape& shape, const Model& model, uint64_t run, size_t slot, std::vector<double>& values) {
    const ModelState& state = model.State;
    const int m = EthnosInUse(model.Constants);
    values[ValueIndex(shape, slot, 0, run)] = state.t;
    const double reference = model.Constants.Nn * state.t + model.Constants.n0;
    size_t column = 1;
    for (int e = 1; e <= m; ++e) {
        double ethnos[VariableCount];
        for (int v = 1; v <= VariableCount; ++v) ethnos[v - 1] = StateTable(state, v)[e];
        for (double value : ethnos) values[ValueIndex(shape, slot, column++, run)] = value;
        values[ValueIndex(shape, slot, column++, run)] = PassIntensity(ethnos, reference);
    }
}

// [SECTION] the runs of a block

// What a worker thread keeps from run to run: a model whose swept entries are set for
// each run it takes (every run sets the same entries), and the entries' values.
struct BandWorker {
    Model model;
    std::vector<double> entryValues;
};

// Run `run`, which goes on, makes the steps of block `block` from where it was left,
// keeping the values of the rows the block holds; the first block sets the run up and
// keeps its row at t = 0.
void MakeBlockOfRun(const CsvExport& request, const RunDesign& design, const BlockShape& shape, uint64_t block,
                    uint64_t run, BandRun& kept, BandWorker& worker, std::vector<double>& values) {
    Model& model = worker.model;
    SetDesignRun(design, run, model.Constants, worker.entryValues);
    RunRecord& record = kept.record;
    if (block == 0) {
        model.State = ModelState{};  // as a sweep's run starts: nothing of the worker's run before
        CopyInitialValues(model);
        SetUpRun(model, record, request.timeScale, 1);
        KeepValues(shape, model, run, 0, values);
    } else {
        model.State = kept.state;
    }
    const uint64_t blockEnd = (block + 1) * shape.stepsPerBlock;  // the first step of the next block
    while (RunStepDue(model, record) && static_cast<uint64_t>(record.StepCount) + 1 < blockEnd) {
        if (!TakeRunStep(model, record)) break;
        const uint64_t step = static_cast<uint64_t>(record.StepCount);
        if (StepRowKept(record.StepCount, shape.every, RunStepDue(model, record))) {
            KeepValues(shape, model, run, SlotOfStep(shape, block, step), values);
        }
    }
    kept.state = model.State;
    kept.goesOn = !record.Overflowed && RunStepDue(model, record);
}

// [SECTION] the rows of a block

// What a worker thread keeps from cell to cell: the values present, and the places of
// their order statistics that the levels read.
struct PercentileRoom {
    std::vector<double> values;
    std::vector<size_t> places;
};

// The percentiles of every level at one row and column, from the runs that have a value
// there, into `levels` (NaN: no value).
void TakePercentiles(const CsvExport& request, const BlockShape& shape, const std::vector<double>& values, size_t slot,
                     size_t column, PercentileRoom& room, double* levels) {
    std::vector<double>& present = room.values;
    present.clear();
    const double* runValues = values.data() + ValueIndex(shape, slot, column, 0);
    for (uint64_t run = 0; run < shape.runs; ++run, runValues += shape.columns) {
        if (!std::isnan(*runValues)) present.push_back(*runValues);
    }
    if (present.empty()) {
        std::fill(levels, levels + request.bands.size(), NoValue);
        return;
    }
    room.places.clear();
    for (const BandLevel& level : request.bands) PercentilePlaces(present.size(), level.percent, room.places);
    PlaceOrderStatistics(present.data(), present.size(), room.places);
    for (size_t k = 0; k < request.bands.size(); ++k) {
        levels[k] = PercentileOfSorted(present.data(), present.size(), request.bands[k].percent);
    }
}

// The row of `slot`: its t (that of every run that reached it), then each column's levels;
// a level that is not a real number is left empty.
void AppendBandRow(CsvText& text, double t, const double* levels, size_t count) {
    char* at = MakeRoom(text, (count + 1) * (CsvNumberRoom + 1));
    at = WriteShortestNumber(at, t);
    for (size_t k = 0; k < count; ++k) {
        *at++ = ',';
        if (std::isfinite(levels[k])) at = WriteShortestNumber(at, levels[k]);
    }
    *at++ = '\n';
    text.size = static_cast<size_t>(at - text.room.data());
}

// The t of a row: of the first run that has it, or NaN for a row that no run reached.
double RowTime(const BlockShape& shape, const std::vector<double>& values, size_t slot) {
    for (uint64_t run = 0; run < shape.runs; ++run) {
        const double t = values[ValueIndex(shape, slot, 0, run)];
        if (!std::isnan(t)) return t;
    }
    return NoValue;
}

}  // namespace

std::string BandHeader(const CsvExport& request, int m) {
    std::string header = "t";
    for (const std::string& column : CurveColumnNames(m)) {
        for (const BandLevel& level : request.bands) header += "," + column + "_" + level.name;
    }
    return header + "\n";
}

int WriteBandRows(const CsvExport& request, const RunDesign& design, const Model& base, CsvOutput& output,
                  uint64_t& runsMade, size_t valuesBudgetBytes) {
    const int m = EthnosInUse(base.Constants);
    const BlockShape shape = ShapeOf(request, design.runs, m, valuesBudgetBytes);
    const uint32_t jobs = request.jobs != 0 ? request.jobs : std::min(AvailableCores(), MaxSweepJobs);
    const uint32_t workers = static_cast<uint32_t>(std::min<uint64_t>(jobs, design.runs));
    const size_t curveColumns = shape.columns - 1;
    const size_t levelCount = request.bands.size();

    std::vector<BandRun> runs(design.runs);
    std::vector<BandWorker> workerRooms(workers, BandWorker{base, {}});
    std::vector<PercentileRoom> percentileRooms(workers);
    std::vector<double> values(shape.slots * shape.columns * shape.runs);
    std::vector<double> levels(shape.slots * curveColumns * levelCount);
    CsvText text;
    AppendText(text, BandHeader(request, m));
    WriteCsvOutput(output, text.room.data(), text.size);
    text.size = 0;
    runsMade = design.runs;

    int status = 0;
    bool runsGoOn = true;
    for (uint64_t block = 0; runsGoOn; ++block) {
        std::fill(values.begin(), values.end(), NoValue);
        SpreadOver(workers, runs.size(), [&](uint32_t worker, size_t run) {
            if (!runs[run].goesOn) return;
            MakeBlockOfRun(request, design, shape, block, run, runs[run], workerRooms[worker], values);
        });
        SpreadOver(workers, shape.slots * curveColumns, [&](uint32_t worker, size_t cell) {
            const size_t slot = cell / curveColumns, column = 1 + cell % curveColumns;
            TakePercentiles(request, shape, values, slot, column, percentileRooms[worker],
                            levels.data() + cell * levelCount);
        });
        for (size_t slot = 0; slot < shape.slots; ++slot) {
            const double t = RowTime(shape, values, slot);
            if (std::isnan(t)) continue;
            AppendBandRow(text, t, levels.data() + slot * curveColumns * levelCount, curveColumns * levelCount);
        }
        WriteCsvOutput(output, text.room.data(), text.size);
        text.size = 0;
        runsGoOn = false;
        for (uint64_t run = 0; run < runs.size(); ++run) {
            BandRun& kept = runs[run];
            if (kept.record.Overflowed && !kept.overflowTold) {
                std::fprintf(stderr, "%s\n", RunOverflowText(kept.record.OverflowTime, run + 1).c_str());
                kept.overflowTold = true;
                status = 1;
            }
            runsGoOn = runsGoOn || kept.goesOn;
        }
        // A failed write that the output keeps stops the runs: the rows after it would be dropped.
        if (!output.failure.empty()) return 1;
    }
    return status;
}
