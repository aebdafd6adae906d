#include "batch_runs.h"

// [SECTION] one run
// [SECTION] a batch: groups of runs in lanes, on worker threads, gathered in run order

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "batch/csv_sweep.h"
#include "batch/ordered_runs.h"
#include "simulation/kept_rows.h"
#include "simulation/simulation_run.h"

namespace {

// The rows of the runs in flight, all blocks of the pool together, as --sweep bounds the
// text of its rows: a group holds the rows of all its runs, so groups are made only where
// this room holds them, else the runs are made one by one.
constexpr size_t BatchRowsBudgetBytes = 48u << 20;

// A group of runs made together, one for each slot of the pool: the models, copied afresh
// for every group, and each run's rows (row after row of CurveRowValues(m) numbers), its
// leading values and its end.
struct GroupRoom {
    std::vector<Model> models;
    std::vector<std::vector<double>> rows;
    std::vector<std::vector<double>> leading;
    std::vector<RunEnd> ends;
    uint64_t firstRun = 0;
};

// The runs firstRun .. (at most a group of lanes of them) into the room.
void MakeGroup(const BatchRequest& request, GroupRoom& room, uint64_t firstRun) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(LaneCount(request.lanes), request.runs - firstRun));
    const size_t rowValues = CurveRowValues(request.m);
    room.firstRun = firstRun;
    room.models.resize(n);
    room.rows.resize(n);
    room.leading.resize(n);
    room.ends.assign(n, RunEnd{});
    for (size_t lane = 0; lane < n; ++lane) {
        request.makeRun(firstRun + lane, room.models[lane], room.leading[lane]);
        room.rows[lane].clear();
        room.rows[lane].reserve(KeptRowsAtMost(request.every) * rowValues);
    }
    RunLaneGroup(
        request.lanes, room.models, request.timeScale, request.every,
        [&](int lane, const Model& model) {
            std::vector<double>& rows = room.rows[static_cast<size_t>(lane)];
            rows.resize(rows.size() + rowValues);
            WriteCurveRow(model, request.m, rows.data() + rows.size() - rowValues);
        },
        room.ends);
}

}  // namespace

// [SECTION] one run

SingleRun RunModel(const Model& model, uint16_t timeScale, uint32_t every) {
    const int m = EthnosInUse(model.Constants);
    Model run = model;
    RunRecord record;
    CopyInitialValues(run);
    SetUpRun(run, record, timeScale, 1);
    SingleRun single;
    CurveBlock& block = single.columns;
    block = MakeCurveBlock(m, KeptRowsAtMost(every));
    // The rows --csv keeps (simulation/kept_rows.h). Every step's row is written into the
    // next row of the block, which is kept (counted) when its step is kept, or when the
    // step after it overflows.
    WriteCurveRow(run, m, block.numbers.get(), block.capacity);
    block.rows = 1;
    while (RunStepDue(run, record)) {
        if (!TakeRunStep(run, record)) {
            if (RowBeforeOverflowKept(record.StepCount, every)) ++block.rows;
            break;
        }
        WriteCurveRow(run, m, block.numbers.get() + block.rows, block.capacity);
        if (StepRowKept(record.StepCount, every, RunStepDue(run, record))) ++block.rows;
    }
    single.end = {record.Overflowed, record.OverflowTime};
    return single;
}

// [SECTION] a batch

bool ChooseBatchLanes(const BatchRequest& request, LaneKind& kind, std::string& error) {
    const char* lanes = std::getenv(LanesVariable);
    if (!LaneKindFromText(lanes, kind, error)) {
        error = std::string(LanesVariable) + ": " + error;
        return false;
    }
    const bool chosenHere = lanes == nullptr || *lanes == '\0';
    const uint32_t blocks = RunBlocksFor(request.jobs, AvailableCores());
    const size_t runBytes = KeptRowsAtMost(request.every) * CurveRowValues(request.m) * sizeof(double);
    if (chosenHere && static_cast<size_t>(LaneCount(kind)) * blocks * runBytes > BatchRowsBudgetBytes) {
        kind = LaneKind::Scalar;
    }
    return true;
}

BatchResult RunBatch(const BatchRequest& request) {
    const uint64_t width = static_cast<uint64_t>(LaneCount(request.lanes));
    const uint64_t groups = (request.runs + width - 1) / width;
    BatchResult result;
    // Room for the rows of every run that does not overflow, so no column grows by doubling.
    result.columns = MakeCurveColumns(request.leadingNames, request.m, request.runs * KeptRowsAtMost(request.every));
    if (groups == 0) return result;
    OrderedRuns order;
    order.runs = groups;
    order.workers = static_cast<uint32_t>(std::clamp<uint64_t>(request.jobs, 1,
                                                               std::min<uint64_t>(groups, MaxSweepJobs)));
    order.blocks = RunBlocksFor(order.workers, AvailableCores());
    std::vector<GroupRoom> rooms(std::min<uint64_t>(order.blocks, groups));
    std::atomic<bool> outOfMemory = false;
    order.produce = [&](uint32_t, uint64_t group, RunBlock& block) {
        try {
            MakeGroup(request, rooms[block.slot], group * width);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            throw;  // the run fails, and the runs stop there
        }
    };
    const size_t rowValues = CurveRowValues(request.m);
    order.deliver = [&](RunBlock& block) {
        const GroupRoom& room = rooms[block.slot];
        for (size_t lane = 0; lane < room.rows.size(); ++lane) {
            AppendCurveRows(result.columns, room.leading[lane], room.rows[lane].data(),
                            room.rows[lane].size() / rowValues);
            if (room.ends[lane].overflowed) {
                result.overflows.push_back({room.firstRun + lane + 1, room.ends[lane].overflowTime});
            }
        }
    };
    order.progress = [&](uint64_t) {
        if (request.check) request.check();
    };
    const RunsEnd end = MakeRunsInOrder(order);
    if (end.failed) {
        result.failed = true;
        result.outOfMemory = outOfMemory;
        result.failure = "the runs stopped at run " + std::to_string(end.run * width + 1) + ": " + end.message;
    }
    return result;
}
