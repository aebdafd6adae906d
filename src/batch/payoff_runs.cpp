#include "batch/payoff_runs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "batch/csv_rows.h"
#include "batch/ordered_runs.h"
#include "batch/sweep_progress.h"
#include "simulation/lane_run.h"

namespace {

// A group of runs made together in the lanes, one for each slot of the pool.
struct PayoffGroupRoom {
    std::vector<Model> models;
    std::vector<RunEnd> ends;
    std::vector<PayoffTally> tallies;
    std::vector<double> entryValues;
    std::vector<std::string> rows;  // each run's row of the CSV
    uint64_t firstRun = 0;
};

void MakePayoffGroup(const CsvExport& request, const RunDesign& design, const Model& base, const PayoffData& data,
                     LaneKind kind, uint64_t firstRun, uint64_t endRun, PayoffGroupRoom& room) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(LaneCount(kind), endRun - firstRun));
    room.firstRun = firstRun;
    room.models.assign(n, base);
    room.ends.assign(n, RunEnd{});
    room.tallies.assign(n, PayoffTally{});
    room.rows.resize(n);
    for (size_t lane = 0; lane < n; ++lane) {
        SetDesignRun(design, firstRun + lane, room.models[lane].Constants, room.entryValues);
        room.rows[lane] = std::to_string(firstRun + lane + 1) + ",";
        for (const double value : room.entryValues) room.rows[lane] += ShortestText(value) + ",";
    }
    // Every step's row: the payoff interpolates between neighbouring steps.
    RunLaneGroup(
        kind, room.models, request.timeScale, 1,
        [&](int lane, const Model& model) { TallyPayoffRow(data, model, room.tallies[static_cast<size_t>(lane)]); },
        room.ends);
    for (size_t lane = 0; lane < n; ++lane) room.rows[lane] += PayoffText(PayoffOf(data, room.tallies[lane])) + "\n";
}

}  // namespace

std::string PayoffText(double payoff) { return std::isinf(payoff) ? "inf" : ShortestText(payoff); }

std::string PayoffHeader(const RunDesign& design) {
    std::string header = "run";
    for (const SweepAxis& axis : design.axes) {
        header += ",";
        header += axis.name.find(',') == std::string::npos ? axis.name : "\"" + axis.name + "\"";
    }
    return header + ",payoff\n";
}

int RunPayoffSweep(const CsvExport& request, const RunDesign& design, RunRange range, const Model& base,
                   const PayoffData& data, CsvOutput& output, uint64_t& runsWritten, const SweepCaller& caller) {
    FILE* messages = caller.messages != nullptr ? caller.messages : stderr;
    const bool progressShown = caller.messages == nullptr;
    const uint32_t cores = AvailableCores();
    const uint32_t jobs = request.jobs != 0 ? request.jobs : std::min(cores, MaxSweepJobs);
    LaneKind kind = LaneKind::Scalar;
    std::string laneError;
    if (!LaneKindFromText(std::getenv(LanesVariable), kind, laneError)) {
        std::fprintf(messages, "ethnosim: %s: %s\n", LanesVariable, laneError.c_str());
        return 1;
    }
    const uint64_t runs = range.end - range.first;
    const uint64_t width = static_cast<uint64_t>(LaneCount(kind));
    const uint64_t groups = (runs + width - 1) / width;
    runsWritten = 0;
    OrderedRuns ordered;
    ordered.runs = groups;
    ordered.workers = static_cast<uint32_t>(std::clamp<uint64_t>(jobs, 1, std::min<uint64_t>(groups, MaxSweepJobs)));
    ordered.blocks = RunBlocksFor(ordered.workers, cores);
    std::vector<PayoffGroupRoom> rooms(std::min<uint64_t>(ordered.blocks, groups));
    std::atomic<bool> writeFailed{false};
    ordered.produce = [&](uint32_t, uint64_t group, RunBlock& block) {
        if (writeFailed.load()) {
            block.failed = true;
            block.failure = "the CSV cannot be written";
            return;
        }
        MakePayoffGroup(request, design, base, data, kind, range.first + group * width, range.end, rooms[block.slot]);
    };
    int status = 0;
    SweepProgress progress;
    ordered.deliver = [&](RunBlock& block) {
        const PayoffGroupRoom& room = rooms[block.slot];
        for (size_t lane = 0; lane < room.rows.size(); ++lane) {
            WriteCsvOutput(output, room.rows[lane].data(), room.rows[lane].size());
            if (!output.failure.empty()) writeFailed.store(true);
            ++runsWritten;
            if (!room.ends[lane].overflowed) continue;
            if (progressShown) ClearSweepProgress(progress);
            std::fprintf(messages, "%s\n",
                         RunOverflowText(room.ends[lane].overflowTime, room.firstRun + lane + 1).c_str());
            status = 1;
        }
    };
    ordered.progress = [&](uint64_t groupsMade) {
        if (progressShown) ShowSweepProgress(progress, std::min(groupsMade * width, runs));
        if (caller.check) caller.check();
    };
    if (progressShown) progress = StartSweepProgress(runs);
    const RunsEnd end = MakeRunsInOrder(ordered);
    if (progressShown) ClearSweepProgress(progress);
    if (!output.failure.empty()) return 1;
    if (end.failed) {
        std::fprintf(messages, "ethnosim: the sweep stopped at run %llu: %s\n",
                     static_cast<unsigned long long>(range.first + end.run * width + 1), end.message.c_str());
        return 1;
    }
    return status;
}
