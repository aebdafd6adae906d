#include "batch/band_table.h"

// [SECTION] the workers   [SECTION] the block's table   [SECTION] the runs of a block
// [SECTION] the rows of a block   [SECTION] the operations

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "batch/csv_rows.h"
#include "batch/csv_sweep.h"
#include "batch/percentiles.h"
#include "simulation/kept_rows.h"

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
// How often the calling thread asks `stop` while it waits for the workers.
constexpr auto StopPeriod = std::chrono::milliseconds(2);

// [SECTION] the workers

// Threads started once for a whole table and kept across its blocks: each phase (the
// runs of a block, then its rows) hands out the indices 0..count-1 to them and to the
// calling thread, which asks `stop` between its own indices and while it waits.
struct BandWorkers {
    std::mutex mutex;
    std::condition_variable phaseBegun, phaseDone;
    std::vector<std::thread> threads;
    std::function<void(uint32_t worker, size_t index)> work;
    size_t count = 0;
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
    uint64_t phase = 0;     // counts the phases begun
    uint32_t busy = 0;      // threads still in the phase
    bool finished = false;  // the threads leave
};

void TakeIndices(BandWorkers& workers, uint32_t worker) {
    while (!workers.stopped.load(std::memory_order_relaxed)) {
        const size_t index = workers.next.fetch_add(1);
        if (index >= workers.count) break;
        workers.work(worker, index);
    }
}

void WorkerLoop(BandWorkers& workers, uint32_t worker) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(workers.mutex);
            workers.phaseBegun.wait(lock, [&] { return workers.finished || workers.phase != seen; });
            if (workers.finished) return;
            seen = workers.phase;
        }
        TakeIndices(workers, worker);
        std::lock_guard lock(workers.mutex);
        if (--workers.busy == 0) workers.phaseDone.notify_one();
    }
}

// Starts up to count - 1 threads beside the calling one; a thread that cannot be started
// leaves its share to the others.
void StartWorkers(BandWorkers& workers, uint32_t count) {
    for (uint32_t worker = 1; worker < count; ++worker) {
        try {
            workers.threads.emplace_back(WorkerLoop, std::ref(workers), worker);
        } catch (const std::system_error&) {
            break;
        }
    }
}

// Waits for the threads of the phase to leave it.
void WaitForPhase(BandWorkers& workers, const BandStop& stop) {
    std::unique_lock lock(workers.mutex);
    while (!workers.phaseDone.wait_for(lock, StopPeriod, [&] { return workers.busy == 0; })) {
        if (stop && !workers.stopped.load()) {
            lock.unlock();
            if (stop()) workers.stopped.store(true);
            lock.lock();
        }
    }
}

// The threads joined, also when a `stop` or a taker throws.
struct WorkersJoined {
    BandWorkers& workers;
    ~WorkersJoined() {
        workers.stopped.store(true);
        {
            std::unique_lock lock(workers.mutex);
            workers.phaseDone.wait(lock, [&] { return workers.busy == 0; });
            workers.finished = true;
        }
        workers.phaseBegun.notify_all();
        for (std::thread& thread : workers.threads) thread.join();
    }
};

// work(worker, index) for every index 0..count-1; false when `stop` answered true.
template <typename Work>
bool RunPhase(BandWorkers& workers, size_t count, const BandStop& stop, const Work& work) {
    {
        std::lock_guard lock(workers.mutex);
        workers.work = work;
        workers.count = count;
        workers.next.store(0);
        workers.busy = static_cast<uint32_t>(workers.threads.size());
        ++workers.phase;
    }
    workers.phaseBegun.notify_all();
    auto asked = std::chrono::steady_clock::now();
    while (!workers.stopped.load(std::memory_order_relaxed)) {
        const size_t index = workers.next.fetch_add(1);
        if (index >= count) break;
        work(0, index);
        if (stop && std::chrono::steady_clock::now() - asked >= StopPeriod) {
            if (stop()) workers.stopped.store(true);
            asked = std::chrono::steady_clock::now();
        }
    }
    WaitForPhase(workers, stop);
    return !workers.stopped.load();
}

// [SECTION] the block's table

// A run between blocks: its working state and its record.
struct BandRun {
    ModelState state;
    RunRecord record;
    bool goesOn = true;         // steps are left for a later block
    bool overflowTold = false;  // its overflow was handed on
};

// The layout of a block: for each row, each held column's values of the runs side by
// side, as the percentiles read them.
struct BlockShape {
    uint64_t runs = 0;
    std::vector<int> columns;   // the held columns, places in CurveColumnNames(m)
    size_t slots = 0;           // rows a block may hold: rowsPerBlock and the last step's
    uint64_t rowsPerBlock = 0;  // the kept steps that are multiples of every
    uint64_t stepsPerBlock = 0;
    uint32_t every = 1;
};

size_t ValueIndex(const BlockShape& shape, size_t slot, size_t column, uint64_t run) {
    return (slot * shape.columns.size() + column) * shape.runs + run;
}

BlockShape ShapeOf(const BandRequest& request, uint64_t runs, int m, size_t valuesBudgetBytes) {
    BlockShape shape;
    shape.runs = runs;
    const int columnCount = m * (VariableCount + 1);
    if (request.columns.empty()) {
        for (int column = 0; column < columnCount; ++column) shape.columns.push_back(column);
    } else {
        shape.columns = request.columns;
    }
    assert(std::is_sorted(shape.columns.begin(), shape.columns.end()) && shape.columns.front() >= 0 &&
           shape.columns.back() < columnCount && "a band's columns are places in CurveColumnNames(m), ascending");
    shape.every = request.every;
    const uint64_t rowBytes = static_cast<uint64_t>(shape.columns.size()) * runs * sizeof(double);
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

// The held columns' values of the model's state as it is now, into the run's place of
// `slot`; its t into the worker's times.
void KeepValues(const BlockShape& shape, const Model& model, uint64_t run, size_t slot, std::vector<double>& values,
                std::vector<double>& times) {
    const ModelState& state = model.State;
    times[slot] = state.t;
    const double reference = model.Constants.Nn * state.t + model.Constants.n0;
    for (size_t held = 0; held < shape.columns.size(); ++held) {
        const int e = 1 + shape.columns[held] / (VariableCount + 1), v = 1 + shape.columns[held] % (VariableCount + 1);
        double value = 0;
        if (v <= VariableCount) {
            value = StateTable(state, v)[e];
        } else {
            const double ethnos[3] = {StateTable(state, 1)[e], StateTable(state, 2)[e], StateTable(state, 3)[e]};
            value = PassIntensity(ethnos, reference);
        }
        values[ValueIndex(shape, slot, held, run)] = value;
    }
}

// [SECTION] the runs of a block

// What a worker thread keeps from run to run: a model whose swept entries are set for
// each run it takes (every run sets the same entries), the entries' values, and the t of
// the rows its runs reached in the block.
struct BandWorker {
    Model model;
    std::vector<double> entryValues;
    std::vector<double> times;
};

// Run `run`, which goes on, makes the steps of block `block` from where it was left,
// keeping the values of the rows the block holds; the first block sets the run up and
// keeps its row at t = 0.
void MakeBlockOfRun(const BandRequest& request, const RunDesign& design, const BlockShape& shape, uint64_t block,
                    uint64_t run, BandRun& kept, BandWorker& worker, std::vector<double>& values) {
    Model& model = worker.model;
    SetDesignRun(design, run, model.Constants, worker.entryValues);
    RunRecord& record = kept.record;
    if (block == 0) {
        model.State = ModelState{};  // as a sweep's run starts: nothing of the worker's run before
        CopyInitialValues(model);
        SetUpRun(model, record, request.timeScale, 1);
        KeepValues(shape, model, run, 0, values, worker.times);
    } else {
        model.State = kept.state;
    }
    const uint64_t blockEnd = (block + 1) * shape.stepsPerBlock;  // the first step of the next block
    while (RunStepDue(model, record) && static_cast<uint64_t>(record.StepCount) + 1 < blockEnd) {
        if (!TakeRunStep(model, record)) break;
        const uint64_t step = static_cast<uint64_t>(record.StepCount);
        if (StepRowKept(record.StepCount, shape.every, RunStepDue(model, record))) {
            KeepValues(shape, model, run, SlotOfStep(shape, block, step), values, worker.times);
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

// The percentiles of every level at one row and held column, from the runs that have a
// value there, into `levels` (NaN: no value).
void TakePercentiles(const BandRequest& request, const BlockShape& shape, const std::vector<double>& values,
                     size_t slot, size_t column, PercentileRoom& room, double* levels) {
    std::vector<double>& present = room.values;
    present.clear();
    const double* runValues = values.data() + ValueIndex(shape, slot, column, 0);
    for (uint64_t run = 0; run < shape.runs; ++run) {
        if (!std::isnan(runValues[run])) present.push_back(runValues[run]);
    }
    if (present.empty()) {
        std::fill(levels, levels + request.percents.size(), NoValue);
        return;
    }
    room.places.clear();
    for (const double percent : request.percents) PercentilePlaces(present.size(), percent, room.places);
    PlaceOrderStatistics(present.data(), present.size(), room.places);
    for (size_t k = 0; k < request.percents.size(); ++k) {
        levels[k] = PercentileOfSorted(present.data(), present.size(), request.percents[k]);
    }
}

}  // namespace

// [SECTION] the operations

bool MakeBandBlocks(const BandRequest& request, const RunDesign& design, const Model& base, const BandStop& stop,
                    const BandBlockTaker& take, size_t valuesBudgetBytes) {
    assert(request.every >= 1 && "every keeps every Nth row, N from 1");
    const int m = EthnosInUse(base.Constants);
    const BlockShape shape = ShapeOf(request, design.runs, m, valuesBudgetBytes);
    const uint32_t jobs = request.jobs != 0 ? request.jobs : std::min(AvailableCores(), MaxSweepJobs);
    const uint32_t workerCount = static_cast<uint32_t>(std::clamp<uint64_t>(jobs, 1,
                                                                            std::max<uint64_t>(design.runs, 1)));
    const size_t heldColumns = shape.columns.size();
    const size_t levelCount = request.percents.size();

    std::vector<BandRun> runs(design.runs);
    std::vector<BandWorker> workerRooms(workerCount, BandWorker{base, {}, std::vector<double>(shape.slots)});
    std::vector<PercentileRoom> percentileRooms(workerCount);
    std::vector<double> values(shape.slots * heldColumns * shape.runs);
    std::vector<double> levels(shape.slots * heldColumns * levelCount);
    std::vector<double> times(shape.slots), rowTimes, rowLevels;
    std::vector<BandOverflow> overflows;

    BandWorkers workers;
    StartWorkers(workers, workerCount);
    WorkersJoined joined{workers};
    bool runsGoOn = design.runs > 0;
    for (uint64_t block = 0; runsGoOn; ++block) {
        std::fill(values.begin(), values.end(), NoValue);
        for (BandWorker& worker : workerRooms) std::fill(worker.times.begin(), worker.times.end(), NoValue);
        const bool stepped = RunPhase(workers, runs.size(), stop, [&](uint32_t worker, size_t run) {
            if (!runs[run].goesOn) return;
            MakeBlockOfRun(request, design, shape, block, run, runs[run], workerRooms[worker], values);
        });
        if (!stepped) return false;
        const bool ranked = RunPhase(workers, shape.slots * heldColumns, stop, [&](uint32_t worker, size_t cell) {
            const size_t slot = cell / heldColumns, column = cell % heldColumns;
            TakePercentiles(request, shape, values, slot, column, percentileRooms[worker],
                            levels.data() + cell * levelCount);
        });
        if (!ranked) return false;
        // A row that some run reached has its t from that run: every run's t at a step is the same.
        rowTimes.clear();
        rowLevels.clear();
        for (size_t slot = 0; slot < shape.slots; ++slot) {
            double t = NoValue;
            for (const BandWorker& worker : workerRooms) {
                if (!std::isnan(worker.times[slot])) t = worker.times[slot];
            }
            if (std::isnan(t)) continue;
            rowTimes.push_back(t);
            const double* row = levels.data() + slot * heldColumns * levelCount;
            rowLevels.insert(rowLevels.end(), row, row + heldColumns * levelCount);
        }
        overflows.clear();
        runsGoOn = false;
        for (uint64_t run = 0; run < runs.size(); ++run) {
            BandRun& kept = runs[run];
            if (kept.record.Overflowed && !kept.overflowTold) {
                overflows.push_back({run, kept.record.OverflowTime});
                kept.overflowTold = true;
            }
            runsGoOn = runsGoOn || kept.goesOn;
        }
        const BandBlock made{rowTimes.size(), rowTimes.data(), rowLevels.data(), overflows.data(), overflows.size()};
        if (!take(made)) return false;
        // Asked at each block's end too, so that a stop is answered between blocks however fast they go.
        if (runsGoOn && stop && stop()) return false;
    }
    return true;
}

BandTable MakeBandTable(const BandRequest& request, const RunDesign& design, const Model& base, const BandStop& stop) {
    BandTable table;
    table.m = EthnosInUse(base.Constants);
    table.runs = design.runs;
    table.levelCount = request.percents.size();
    if (request.columns.empty()) {
        for (int column = 0; column < table.m * (VariableCount + 1); ++column) table.columns.push_back(column);
    } else {
        table.columns = request.columns;
    }
    const size_t rowValues = table.columns.size() * table.levelCount;
    table.stopped = !MakeBandBlocks(request, design, base, stop, [&](const BandBlock& block) {
        table.times.insert(table.times.end(), block.times, block.times + block.rows);
        table.values.insert(table.values.end(), block.levels, block.levels + block.rows * rowValues);
        table.overflows.insert(table.overflows.end(), block.overflows, block.overflows + block.overflowCount);
        return true;
    });
    std::stable_sort(table.overflows.begin(), table.overflows.end(),
                     [](const BandOverflow& a, const BandOverflow& b) { return a.run < b.run; });
    return table;
}

double BandValue(const BandTable& table, size_t row, size_t column, size_t level) {
    assert(row < table.times.size() && column < table.columns.size() && level < table.levelCount &&
           "a band's value lies within its table");
    return table.values[(row * table.columns.size() + column) * table.levelCount + level];
}
