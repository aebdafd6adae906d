#pragma once
// The runs of a --sweep, made on worker threads. Each run works on a model and a run
// record of its own, copied from the sweep's model as the constants file and the
// settings left it, so runs go on side by side without sharing anything. The rows of
// each run are made into a block of a fixed pool (ordered_runs.h) and written in run
// order, so the output is the same bytes for any number of jobs, and the memory is that
// of the pool whatever the number of jobs.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "batch/csv_output.h"
#include "batch/csv_request.h"
#include "batch/ordered_runs.h"
#include "batch/run_design.h"
#include "batch/run_shard.h"
#include "model/model_data.h"
#include "simulation/lane_run.h"

constexpr uint32_t MaxSweepJobs = MaxRunWorkers;

// A sweep started by a caller that keeps its own standard error (the Python module): the
// sweep's lines go to `messages` instead, with no progress line, and `check` is called on
// the calling thread after every delivered group of runs and at least every
// RunProgressPeriodMs while it waits. The check stops the sweep by throwing: the workers
// are joined and the exception goes on to the caller of RunDesignSweep.
struct SweepCaller {
    FILE* messages = nullptr;     // nullptr: standard error, with the progress line on a terminal
    std::function<void()> check;  // may be empty
};

uint32_t AvailableCores();  // the processors this program may run on, at least 1
// Writes the rows of every run of the grid, "run,VALUES,t,...", run 1 first, on
// sweep.jobs threads (0: one per core). A run that overflows is named on standard error
// ("Overflow at t = X in run R") and the others go on. Returns the exit status: 0, or 1
// after an overflow or a run that could not be made.
int RunCsvSweep(const CsvExport& sweep, const Model& base, CsvOutput& output);
// The same for the runs of `range` of a design (a shard's, or all), each numbered as in
// the whole design; `runsWritten` counts the runs whose rows were written.
int RunDesignSweep(const CsvExport& sweep, const RunDesign& design, RunRange range, const Model& base,
                   CsvOutput& output, uint64_t& runsWritten, const SweepCaller& caller = {});
// False with a message when ETHNOSIM_LANES names no vector width this processor offers.
bool CheckSweepLanes(std::string& error);

// The sweep's groups, pool and ordered writing, for a batch that writes other rows than
// every run's (the payoffs, one row a run). A group's room, one for each slot of the pool
// and used again from group to group: the models, copied afresh from the batch's model
// for every group, the design's values of a run, and each run's text and end, which the
// sweep writes in run order, naming each overflow.
struct SweepGroupRoom {
    uint64_t firstRun = 0;
    std::vector<Model> models;
    std::vector<double> entryValues;
    std::vector<CsvText> texts;
    std::vector<RunEnd> ends;
};
// Makes the runs firstRun..endRun-1 (a group of at most LaneCount(kind)) into the room's
// texts and ends, on a worker thread.
using SweepGroupMaker = std::function<void(uint64_t firstRun, uint64_t endRun, SweepGroupRoom& room)>;
// The room set up for the group's n runs: n models of `base`, empty texts; returns n.
size_t StartSweepGroup(const Model& base, LaneKind kind, uint64_t firstRun, uint64_t endRun, SweepGroupRoom& room);
// "R,VALUES,": the start of a row of run `run` (0-based) whose entries have `entryValues`.
std::string RunPrefix(uint64_t run, const std::vector<double>& entryValues);
// The vector unit ETHNOSIM_LANES asks for; false after its message (to the caller's messages).
bool SweepLaneKind(const SweepCaller& caller, LaneKind& kind);
// The runs of `range` in groups of LaneCount(kind), made by `make` on sweep.jobs threads
// (0: one per core) and written in run order, with the sweep's progress line and stop.
// Returns the exit status: 0, or 1 after an overflow or a run that could not be made.
int RunSweepGroups(const CsvExport& sweep, RunRange range, LaneKind kind, CsvOutput& output, uint64_t& runsWritten,
                   const SweepCaller& caller, const SweepGroupMaker& make);
