#include "batch/band_table.h"

// [SECTION] the workers   [SECTION] the block's table   [SECTION] the runs of a block
// [SECTION] the rows of a block   [SECTION] the operations

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "batch/csv_rows.h"
#include "batch/csv_sweep.h"
#include "batch/percentiles.h"
#include "simulation/kept_rows.h"
#include "simulation/lane_run.h"

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
// How often the calling thread asks `stop` while it waits for the workers.
constexpr auto StopPeriod = std::chrono::milliseconds(2);
// The values of a cache line: a block's rows hold each column's runs from the start of a
// line, and each worker writes whole lines, so no two workers write into one line.
constexpr uint64_t CacheLineValues = 8;

// [SECTION] the workers

// Threads started once for a whole table and kept across its blocks: each phase (the
// runs of a block, then its rows) hands out the indices 0..count-1 to them and to the
// calling thread, which asks `stop` between its own indices and while it waits. A
// worker's failure (no memory for its rooms) stops the phase and is thrown again on the
// calling thread.
struct BandWorkers {
    std::mutex mutex;
    std::condition_variable phaseBegun, phaseDone;
    std::vector<std::thread> threads;
    std::function<void(uint32_t worker, size_t index)> work;
    size_t count = 0;
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
    std::exception_ptr failure;  // the first exception of a worker's index
    uint64_t phase = 0;          // counts the phases begun
    uint32_t busy = 0;           // threads still in the phase
    bool finished = false;       // the threads leave
};

void TakeIndices(BandWorkers& workers, uint32_t worker) {
    try {
        while (!workers.stopped.load(std::memory_order_relaxed)) {
            const size_t index = workers.next.fetch_add(1);
            if (index >= workers.count) break;
            workers.work(worker, index);
        }
    } catch (...) {
        std::lock_guard lock(workers.mutex);
        if (!workers.failure) workers.failure = std::current_exception();
        workers.stopped.store(true);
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
    try {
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
    } catch (...) {
        // A stop or an index of this thread that throws: the workers leave the phase before
        // the exception leaves the frames whose values they read.
        workers.stopped.store(true);
        std::unique_lock lock(workers.mutex);
        workers.phaseDone.wait(lock, [&] { return workers.busy == 0; });
        throw;
    }
    if (workers.failure) std::rethrow_exception(workers.failure);
    return !workers.stopped.load();
}

// [SECTION] the block's table

// The layout of a block: the runs in lines of CacheLineValues, and for each line, row and
// held column the line's values side by side. A task of the runs writes its line's rows
// one after another, a task of the rows reads a column's values line by line.
struct BlockShape {
    uint64_t runs = 0;
    uint64_t runStride = 0;                // runs, rounded up to whole cache lines of values
    std::vector<int> columns;              // the held columns, places in CurveColumnNames(m)
    std::vector<int> variables, ethnoses;  // of each held column: 1..7 (8: the Pass. intensity) and 1..m
    size_t slots = 0;                      // rows a block may hold: rowsPerBlock and the last step's
    uint64_t rowsPerBlock = 0;             // the kept steps that are multiples of every
    uint64_t stepsPerBlock = 0;
    uint32_t every = 1;
};

size_t ValueIndex(const BlockShape& shape, size_t slot, size_t column, uint64_t run) {
    const uint64_t line = run / CacheLineValues;
    return ((line * shape.slots + slot) * shape.columns.size() + column) * CacheLineValues + run % CacheLineValues;
}

std::vector<int> HeldColumns(const BandRequest& request, int m) {
    const int columnCount = m * (VariableCount + 1);
    std::vector<int> columns = request.columns;
    for (int column = 0; request.columns.empty() && column < columnCount; ++column) columns.push_back(column);
    assert(std::is_sorted(columns.begin(), columns.end()) && columns.front() >= 0 && columns.back() < columnCount &&
           "a band's columns are places in CurveColumnNames(m), ascending");
    return columns;
}

BlockShape ShapeOf(const BandRequest& request, uint64_t runs, int m, size_t valuesBudgetBytes) {
    BlockShape shape;
    shape.runs = runs;
    shape.runStride = (runs + CacheLineValues - 1) / CacheLineValues * CacheLineValues;
    shape.columns = HeldColumns(request, m);
    for (const int column : shape.columns) {
        shape.variables.push_back(1 + column % (VariableCount + 1));
        shape.ethnoses.push_back(1 + column / (VariableCount + 1));
    }
    shape.every = request.every;
    const uint64_t rowBytes = static_cast<uint64_t>(shape.columns.size()) * shape.runStride * sizeof(double);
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

// [SECTION] the runs of a block

// A group of runs between blocks (lane_run.h): consecutive runs, in the lanes of the kind.
struct BandGroup {
    LaneGroupKept kept;
    uint64_t firstRun = 0;
    bool goesOn = true;  // steps are left for a later block
};

// What a worker thread keeps from group to group: its lanes, the models whose swept
// entries are set for each group it takes (every run sets the same entries), the
// entries' values, and the t of the rows its groups reached in the block.
struct BandWorker {
    LaneRoomHandle room;
    std::vector<Model> models;
    std::vector<double> entryValues;
    std::vector<double> times;
};

// The held columns of the rows of a step, for the lanes whose rows they are, into their
// runs' places of `slot`; the I column from P, S and M and each run's reference.
void KeepRows(const BlockShape& shape, const LaneRows& rows, const std::vector<Model>& models, uint64_t firstRun,
              size_t slot, double* values) {
    const int n = static_cast<int>(models.size());
    for (size_t held = 0; held < shape.columns.size(); ++held) {
        const int e = shape.ethnoses[held], v = shape.variables[held];
        double* into = values + ValueIndex(shape, slot, held, firstRun);
        if (v <= VariableCount && rows.lanes == (1u << n) - 1) {
            // Every lane's row: the lanes' values lie side by side.
            std::copy_n(rows.values[v] + (e - 1) * rows.width, n, into);
            continue;
        }
        for (int lane = 0; lane < n; ++lane) {
            if ((rows.lanes >> lane & 1u) == 0) continue;
            if (v <= VariableCount) {
                into[lane] = LaneValue(rows, v, e, lane);
                continue;
            }
            const ModelConstants& constants = models[static_cast<size_t>(lane)].Constants;
            const double ethnos[3] = {LaneValue(rows, 1, e, lane), LaneValue(rows, 2, e, lane),
                                      LaneValue(rows, 3, e, lane)};
            into[lane] = PassIntensity(ethnos, constants.Nn * rows.t + constants.n0);
        }
    }
}

// Group `group` makes the steps of block `block` from where it was left, keeping the
// values of the rows the block holds (NaN where a run has none); the first block starts
// the group and keeps its row at t = 0.
void MakeBlockOfGroup(const BandRequest& request, const RunDesign& design, const BlockShape& shape, uint64_t block,
                      BandGroup& group, BandWorker& worker, double* values) {
    const size_t n = static_cast<size_t>(group.kept.runs);
    // A run's rows of a block fill its slots from the first on (the last step's follows the
    // multiple before it): the slots it does not reach are left empty afterwards.
    size_t reached[MaxLanes] = {};
    if (group.goesOn) {
        const std::span<Model> models(worker.models.data(), n);
        for (size_t lane = 0; lane < n; ++lane) {
            SetDesignRun(design, group.firstRun + lane, models[lane].Constants, worker.entryValues);
        }
        const LaneRowsTaker rows = [&](const LaneRows& made) {
            // The row before an overflow lies between the kept steps: no band has it.
            if (made.beforeOverflow) return;
            const size_t slot = SlotOfStep(shape, block, static_cast<uint64_t>(made.stepCount));
            worker.times[slot] = made.t;
            KeepRows(shape, made, worker.models, group.firstRun, slot, values);
            for (size_t lane = 0; lane < n; ++lane) {
                if ((made.lanes >> lane & 1u) != 0) reached[lane] = slot + 1;
            }
        };
        if (block == 0) {
            // As a sweep's run starts: nothing of the worker's run before.
            for (Model& model : models) model.State = ModelState{};
            StartLaneGroup(*worker.room, models, request.timeScale, group.kept, rows);
        }
        const uint64_t lastStep = (block + 1) * shape.stepsPerBlock - 1;
        group.goesOn = StepLaneGroupUntil(*worker.room, models, request.timeScale, request.every,
                                          static_cast<int>(std::min<uint64_t>(lastStep, MaxRunSteps)), group.kept,
                                          rows);
    }
    for (size_t lane = 0; lane < n; ++lane) {
        for (size_t slot = reached[lane]; slot < shape.slots; ++slot) {
            for (size_t held = 0; held < shape.columns.size(); ++held) {
                values[ValueIndex(shape, slot, held, group.firstRun + lane)] = NoValue;
            }
        }
    }
}

// [SECTION] the rows of a block

// The values of a row and column in increasing order, each with its run: the order of
// one row is where the next row's sort starts, for a run's values move little from step
// to step.
struct RankedValue {
    double value;
    uint32_t run;
};

// What a task of the rows keeps: the order it left its column in, for the next block.
struct RankRoom {
    std::vector<RankedValue> order;
    std::vector<double> gathered, sorted;  // the column's values in run order, and sorted
};

// Sorts `ranked` by value where it is nearly in order already (moves in proportion to
// the values out of place); a row far from its order is sorted whole instead.
void SortFromOrder(std::vector<RankedValue>& ranked) {
    const size_t movesAtMost = 8 * ranked.size() + 64;
    size_t moves = 0;
    for (size_t k = 1; k < ranked.size(); ++k) {
        const RankedValue item = ranked[k];
        size_t at = k;
        while (at > 0 && ranked[at - 1].value > item.value) {
            ranked[at] = ranked[at - 1];
            --at;
        }
        ranked[at] = item;
        moves += k - at;
        if (moves > movesAtMost) {
            std::sort(ranked.begin(), ranked.end(),
                      [](const RankedValue& a, const RankedValue& b) { return a.value < b.value; });
            return;
        }
    }
}

// The runs' values of one row and held column in increasing order, in `room`, from the
// order the room holds (that of a row before): the runs that have a value, every run
// once. The column's values are gathered line by line first, so the order reads them
// near at hand.
void RankRow(const BlockShape& shape, const double* values, size_t slot, size_t column, RankRoom& room) {
    std::vector<double>& gathered = room.gathered;
    gathered.resize(shape.runs);
    size_t present = 0;
    const size_t lineStride = shape.slots * shape.columns.size() * CacheLineValues;
    const double* line = values + ValueIndex(shape, slot, column, 0);
    for (uint64_t first = 0; first < shape.runs; first += CacheLineValues, line += lineStride) {
        const uint64_t count = std::min(CacheLineValues, shape.runs - first);
        // The next row's line of the column, on its way while this row is sorted.
        __builtin_prefetch(line + shape.columns.size() * CacheLineValues);
        for (uint64_t k = 0; k < count; ++k) {
            gathered[first + k] = line[k];
            present += std::isnan(line[k]) ? 0 : 1;
        }
    }
    std::vector<RankedValue>& order = room.order;
    if (present == 0) {
        // A row that no run reached (the last step's row of a block that has none): the
        // order of the row before is kept for the next.
        room.sorted.clear();
        return;
    }
    size_t kept = 0;
    for (const RankedValue& ranked : order) {
        const double value = gathered[ranked.run];
        if (!std::isnan(value)) order[kept++] = {value, ranked.run};
    }
    order.resize(kept);
    if (kept != present) {
        // A run that had no value at the row before has one now: the order begins afresh.
        order.clear();
        for (uint64_t run = 0; run < shape.runs; ++run) {
            if (!std::isnan(gathered[run])) order.push_back({gathered[run], static_cast<uint32_t>(run)});
        }
    }
    SortFromOrder(order);
    room.sorted.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) room.sorted[k] = order[k].value;
}

// The levels of the rows first..end-1 of one held column, into `levels`.
void RankColumn(const BandRequest& request, const BlockShape& shape, const double* values, size_t first, size_t end,
                size_t column, RankRoom& room, std::vector<double>& levels) {
    const size_t levelCount = request.percents.size(), heldColumns = shape.columns.size();
    for (size_t slot = first; slot < end; ++slot) {
        RankRow(shape, values, slot, column, room);
        const std::vector<double>& sorted = room.sorted;
        double* into = levels.data() + (slot * heldColumns + column) * levelCount;
        for (size_t k = 0; k < levelCount; ++k) {
            into[k] = sorted.empty() ? NoValue : PercentileOfSorted(sorted.data(), sorted.size(), request.percents[k]);
        }
    }
}

// The kind of lanes: as the sweep takes it, the widest the processor offers or the one
// ETHNOSIM_LANES names; a name that is none (the command line refuses it before) gives
// the widest.
LaneKind BandLaneKind() {
    LaneKind kind = WidestLaneKind();
    std::string error;
    if (!LaneKindFromText(std::getenv(LanesVariable), kind, error)) kind = WidestLaneKind();
    return kind;
}

}  // namespace

// [SECTION] the operations

bool MakeBandBlocks(const BandRequest& request, const RunDesign& design, const Model& base, const BandStop& stop,
                    const BandBlockTaker& take, size_t valuesBudgetBytes) {
    assert(request.every >= 1 && "every keeps every Nth row, N from 1");
    const int m = EthnosInUse(base.Constants);
    const BlockShape shape = ShapeOf(request, design.runs, m, valuesBudgetBytes);
    const LaneKind kind = BandLaneKind();
    const uint64_t width = static_cast<uint64_t>(LaneCount(kind));
    const uint32_t jobs = request.jobs != 0 ? request.jobs : std::min(AvailableCores(), MaxSweepJobs);
    const uint64_t groupCount = (design.runs + width - 1) / width;
    // The groups of a task fill whole cache lines of a row's values.
    const size_t groupsPerTask = static_cast<size_t>(std::max<uint64_t>(1, CacheLineValues / width));
    const uint32_t workerCount = static_cast<uint32_t>(std::clamp<uint64_t>(jobs, 1,
                                                                            std::max<uint64_t>(groupCount, 1)));
    const size_t heldColumns = shape.columns.size();
    const size_t levelCount = request.percents.size();
    // The rows' tasks: each held column in a few stretches of rows, enough of them for
    // every worker, each stretch sorting on from the order of the row before.
    const size_t stretches = std::clamp<size_t>((2 * workerCount + heldColumns - 1) / heldColumns, 1, shape.slots);
    const size_t stretchRows = (shape.slots + stretches - 1) / stretches;

    std::vector<BandGroup> groups(groupCount);
    for (uint64_t group = 0; group < groupCount; ++group) {
        groups[group].firstRun = group * width;
        groups[group].kept.runs = static_cast<int>(std::min<uint64_t>(width, design.runs - group * width));
    }
    std::vector<BandWorker> workerRooms(workerCount);
    for (BandWorker& worker : workerRooms) {
        worker.room = MakeLaneRoom(kind);
        worker.models.assign(static_cast<size_t>(width), base);
        worker.times.assign(shape.slots, NoValue);
    }
    std::vector<RankRoom> rankRooms(heldColumns * stretches);
    std::vector<double> valueRoom(shape.slots * heldColumns * shape.runStride + CacheLineValues);
    double* const values = valueRoom.data() + (CacheLineValues - reinterpret_cast<uintptr_t>(valueRoom.data()) /
                                                                     sizeof(double) % CacheLineValues);
    std::vector<double> levels(shape.slots * heldColumns * levelCount);
    std::vector<double> rowTimes, rowLevels;
    std::vector<BandOverflow> overflows;
    std::vector<bool> overflowTold(design.runs);

    BandWorkers workers;
    StartWorkers(workers, workerCount);
    WorkersJoined joined{workers};
    bool runsGoOn = design.runs > 0;
    for (uint64_t block = 0; runsGoOn; ++block) {
        for (BandWorker& worker : workerRooms) std::fill(worker.times.begin(), worker.times.end(), NoValue);
        const bool stepped = RunPhase(
            workers, (groups.size() + groupsPerTask - 1) / groupsPerTask, stop, [&](uint32_t worker, size_t task) {
                const size_t end = std::min(groups.size(), (task + 1) * groupsPerTask);
                for (size_t group = task * groupsPerTask; group < end; ++group) {
                    MakeBlockOfGroup(request, design, shape, block, groups[group], workerRooms[worker], values);
                }
            });
        if (!stepped) return false;
        const bool ranked = RunPhase(workers, rankRooms.size(), stop, [&](uint32_t, size_t task) {
            const size_t column = task / stretches, first = task % stretches * stretchRows;
            RankColumn(request, shape, values, first, std::min(first + stretchRows, shape.slots), column,
                       rankRooms[task], levels);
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
        for (const BandGroup& group : groups) {
            for (int lane = 0; lane < group.kept.runs; ++lane) {
                const uint64_t run = group.firstRun + static_cast<uint64_t>(lane);
                if (group.kept.ends[lane].overflowed && !overflowTold[run]) {
                    overflows.push_back({run, group.kept.ends[lane].overflowTime});
                    overflowTold[run] = true;
                }
            }
            runsGoOn = runsGoOn || group.goesOn;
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
    table.columns = HeldColumns(request, table.m);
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
