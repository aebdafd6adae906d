#include "batch/csv_sweep.h"

// [SECTION] the rows of a run
// [SECTION] the sweep: runs on threads, written in run order

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "batch/csv_rows.h"
#include "batch/sweep_progress.h"
#include "platform/processes/processor_features.h"
#include "simulation/kept_rows.h"
#include "simulation/lane_run.h"
#include "simulation/simulation_run.h"
#include "text/shortest_number.h"

namespace {

// [SECTION] the rows of a run

// The most a number takes in a row ("-2.2250738585072014e-308") and its comma.
constexpr size_t RowNumberBytes = 25;
// The rows of the runs in flight, all blocks of the pool together: a group holds the rows
// of all its runs, so groups are made only where this room holds them (sweeps that keep
// few rows), else the runs are made one by one. Keeps a sweep's memory bounded at any
// --jobs and any --every.
constexpr size_t SweepRowsBudgetBytes = 48u << 20;

// The bytes that the rows of any run of the sweep may take: every kept step's row, the
// first and the last, each of the longest prefix and the longest numbers. Made in each
// run's text the first time it is used, so no text grows by doubling (and leaves its
// smaller rooms behind) while the rows are made.
size_t RunBytesAtMost(const CsvExport& sweep, const RunDesign& design, const Model& base) {
    const size_t rows = KeptRowsAtMost(sweep.every);
    const size_t numbers = 1 + static_cast<size_t>(EthnosInUse(base.Constants)) * (VariableCount + 1);
    const size_t prefix = (1 + design.axes.size()) * RowNumberBytes;
    return rows * (prefix + numbers * RowNumberBytes + 1);
}

// The rows of a sweep's group: each run's rows, begun with its number and its values.
void MakeSweepGroup(const CsvExport& sweep, const RunDesign& design, const Model& base, LaneKind kind,
                    uint64_t firstRun, uint64_t endRun, SweepGroupRoom& room) {
    const size_t n = StartSweepGroup(base, kind, firstRun, endRun, room);
    std::vector<std::string> prefixes(n);
    for (size_t lane = 0; lane < n; ++lane) {
        SetDesignRun(design, firstRun + lane, room.models[lane].Constants, room.entryValues);
        prefixes[lane] = RunPrefix(firstRun + lane, room.entryValues);
        MakeRoom(room.texts[lane], RunBytesAtMost(sweep, design, base));
    }
    RunLaneGroup(
        kind, room.models, sweep.timeScale, sweep.every,
        [&](int lane, const Model& model) { AppendModelRow(room.texts[lane], model, prefixes[lane]); }, room.ends);
}

}  // namespace

size_t StartSweepGroup(const Model& base, LaneKind kind, uint64_t firstRun, uint64_t endRun, SweepGroupRoom& room) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(LaneCount(kind), endRun - firstRun));
    room.firstRun = firstRun;
    room.models.assign(n, base);
    room.texts.resize(n);
    for (CsvText& text : room.texts) text.size = 0;
    room.ends.assign(n, RunEnd{});
    return n;
}

std::string RunPrefix(uint64_t run, const std::vector<double>& entryValues) {
    std::string prefix = std::to_string(run + 1) + ",";
    for (double value : entryValues) prefix += ShortestText(value) + ",";
    return prefix;
}

bool SweepLaneKind(const SweepCaller& caller, LaneKind& kind) {
    std::string error;
    if (LaneKindFromText(std::getenv(LanesVariable), kind, error)) return true;
    std::fprintf(caller.messages != nullptr ? caller.messages : stderr, "ethnosim: %s: %s\n", LanesVariable,
                 error.c_str());
    return false;
}

int RunSweepGroups(const CsvExport& sweep, RunRange range, LaneKind kind, CsvOutput& output, uint64_t& runsWritten,
                   const SweepCaller& caller, const SweepGroupMaker& make) {
    FILE* messages = caller.messages != nullptr ? caller.messages : stderr;
    const bool progressShown = caller.messages == nullptr;
    const uint32_t cores = AvailableCores();
    const uint32_t jobs = sweep.jobs != 0 ? sweep.jobs : std::min(cores, MaxSweepJobs);
    const uint64_t runs = range.end - range.first;
    runsWritten = 0;
    const uint64_t width = static_cast<uint64_t>(LaneCount(kind));
    const uint64_t groups = (runs + width - 1) / width;
    OrderedRuns request;
    request.runs = groups;
    request.workers = static_cast<uint32_t>(std::clamp<uint64_t>(jobs, 1, std::min<uint64_t>(groups, MaxSweepJobs)));
    request.blocks = RunBlocksFor(request.workers, cores);
    std::vector<SweepGroupRoom> rooms(std::min<uint64_t>(request.blocks, groups));
    // A failed write that is kept rather than ending the program (a CSV written whole)
    // stops the runs: the rows after it would be dropped.
    std::atomic<bool> writeFailed{false};
    request.produce = [&](uint32_t, uint64_t group, RunBlock& block) {
        if (writeFailed.load()) {
            block.failed = true;
            block.failure = "the CSV cannot be written";
            return;
        }
        make(range.first + group * width, std::min(range.first + (group + 1) * width, range.end), rooms[block.slot]);
    };
    int status = 0;
    SweepProgress progress;  // shown once the runs start, on standard error alone
    request.deliver = [&](RunBlock& block) {
        const SweepGroupRoom& room = rooms[block.slot];
        for (size_t lane = 0; lane < room.texts.size(); ++lane) {
            // A failed write ends the program here (its end action joins the workers
            // first), or is kept in the output and stops the runs.
            WriteCsvOutput(output, room.texts[lane].room.data(), room.texts[lane].size);
            if (!output.failure.empty()) writeFailed.store(true);
            ++runsWritten;
            if (room.ends[lane].overflowed) {
                if (progressShown) ClearSweepProgress(progress);
                std::fprintf(messages, "%s\n",
                             RunOverflowText(room.ends[lane].overflowTime, room.firstRun + lane + 1).c_str());
                status = 1;
            }
        }
    };
    request.progress = [&](uint64_t groupsMade) {
        if (progressShown) ShowSweepProgress(progress, std::min(groupsMade * width, runs));
        if (caller.check) caller.check();
    };

    if (progressShown) progress = StartSweepProgress(runs);
    const RunsEnd end = MakeRunsInOrder(request);
    if (progressShown) ClearSweepProgress(progress);
    // The write's failure is the caller's to report.
    if (!output.failure.empty()) return 1;
    if (end.failed) {
        std::fprintf(messages, "ethnosim: the sweep stopped at run %llu: %s\n",
                     static_cast<unsigned long long>(range.first + end.run * width + 1), end.message.c_str());
        return 1;
    }
    return status;
}

uint32_t AvailableCores() { return ProcessorCoresAvailable(); }

bool CheckSweepLanes(std::string& error) {
    LaneKind kind = LaneKind::Scalar;
    if (LaneKindFromText(std::getenv(LanesVariable), kind, error)) return true;
    error = std::string(LanesVariable) + ": " + error;
    return false;
}

int RunCsvSweep(const CsvExport& sweep, const Model& base, CsvOutput& output) {
    const RunDesign grid = GridDesign(sweep.sweeps);
    uint64_t runsWritten = 0;
    return RunDesignSweep(sweep, grid, {0, grid.runs}, base, output, runsWritten);
}

int RunDesignSweep(const CsvExport& sweep, const RunDesign& design, RunRange range, const Model& base,
                   CsvOutput& output, uint64_t& runsWritten, const SweepCaller& caller) {
    const uint32_t cores = AvailableCores();
    const uint32_t jobs = sweep.jobs != 0 ? sweep.jobs : std::min(cores, MaxSweepJobs);
    LaneKind kind = LaneKind::Scalar;
    if (!SweepLaneKind(caller, kind)) return 1;
    // The widest groups the processor offers, where their rows fit the budget; a width
    // named in the environment is taken as it is, for comparisons.
    const char* lanes = std::getenv(LanesVariable);
    const bool chosenHere = lanes == nullptr || *lanes == '\0';
    const uint32_t blocks = RunBlocksFor(std::min<uint32_t>(jobs, MaxSweepJobs), cores);
    const size_t rowsInFlight = static_cast<size_t>(LaneCount(kind)) * blocks * RunBytesAtMost(sweep, design, base);
    if (chosenHere && rowsInFlight > SweepRowsBudgetBytes) kind = LaneKind::Scalar;
    return RunSweepGroups(sweep, range, kind, output, runsWritten, caller,
                          [&](uint64_t firstRun, uint64_t endRun, SweepGroupRoom& room) {
                              MakeSweepGroup(sweep, design, base, kind, firstRun, endRun, room);
                          });
}
