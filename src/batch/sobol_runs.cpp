/*
 * Makes the runs of a Sobol' design in groups as wide as the vector lanes, on a pool of workers,
 * and turns their outputs into sensitivity indices and text. MakeSobolIndices hands each group to
 * MakeSobolGroup, which writes ends and values into places that belong to its runs alone. When the
 * pool is done, NameMissingRuns looks for runs without every value, and the indices are estimated
 * only if there are none. The two text functions read the finished table, entry by entry within
 * each output.
 */
#include "batch/sobol_runs.h"

// [SECTION] the runs   [SECTION] the indices as text

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "batch/console_table.h"
#include "batch/csv_rows.h"
#include "batch/ordered_runs.h"
#include "batch/sweep_progress.h"
#include "simulation/lane_run.h"
#include "text/shortest_number.h"

namespace {

// [SECTION] the runs

// A group of runs made together in the lanes, one for each slot of the pool: the models,
// copied afresh from the batch's model for every group, their ends and the tallies of
// their outputs, lane l's output o at [l * outputs + o].
struct SobolGroupRoom {
    std::vector<Model> models;
    std::vector<RunEnd> ends;
    std::vector<SobolTally> tallies;
    std::vector<double> entryValues;
};

// What the runs leave: output o of run r at [o * runs + r], and how each run ended.
struct SobolRunValues {
    std::vector<double> outputs;
    std::vector<RunEnd> ends;
};

// Makes the runs from firstRun on, as many as the lanes hold or as are left: with 4 lanes and 10
// runs, firstRun 8 gives n = 2. The subtraction is unsigned, so firstRun must be below
// design.runs. Groups write to separate places of `values`, so workers need no lock for it, but no
// two may use one room at the same time.
void MakeSobolGroup(const CsvExport& request, const RunDesign& design, const Model& base, LaneKind kind,
                    uint64_t firstRun, SobolGroupRoom& room, SobolRunValues& values) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(LaneCount(kind), design.runs - firstRun));
    const size_t outputs = request.sobol.size();
    room.models.assign(n, base);
    room.ends.resize(n);
    // assign, not resize: resize would keep the tallies of the group that had this slot before.
    room.tallies.assign(n * outputs, SobolTally{});
    for (size_t lane = 0; lane < n; ++lane) {
        SetDesignRun(design, firstRun + lane, room.models[lane].Constants, room.entryValues);
    }
    // Every step's row: --every is not read.
    RunLaneGroup(
        kind, room.models, request.timeScale, 1,
        [&](int lane, const Model& model) {
            TallySobolRow(request.sobol, model, room.tallies.data() + static_cast<size_t>(lane) * outputs);
        },
        room.ends);
    for (size_t lane = 0; lane < n; ++lane) {
        const uint64_t run = firstRun + lane;
        values.ends[run] = room.ends[lane];
        for (size_t o = 0; o < outputs; ++o) {
            // The layout turns here from lane by lane to output by output: with 100 runs, output 2
            // of run 7 goes to 207.
            values.outputs[o * design.runs + run] = SobolOutputValue(request.sobol[o],
                                                                     room.tallies[lane * outputs + o]);
        }
    }
}

// The lines that name the runs without every output, in run order; the count of those runs.
uint64_t NameMissingRuns(const CsvExport& request, const RunDesign& design, const SobolRunValues& values,
                         std::vector<std::string>& lines) {
    uint64_t missing = 0;
    for (uint64_t run = 0; run < design.runs; ++run) {
        // An overflow is looked at first and gives the run a single line, whatever its outputs
        // hold.
        if (values.ends[run].overflowed) {
            lines.push_back(RunOverflowText(values.ends[run].overflowTime, run + 1));
            ++missing;
            continue;
        }
        bool named = false;
        for (size_t o = 0; o < request.sobol.size(); ++o) {
            if (!std::isnan(values.outputs[o * design.runs + run])) continue;
            lines.push_back("No value of " + request.sobol[o].name + " in run " + std::to_string(run + 1));
            named = true;
        }
        // Adds 1 for the run however many of its outputs were named, so the count can be lower
        // than the number of lines.
        missing += named;
    }
    return missing;
}

// [SECTION] the indices as text

// The numbers of a row: S1, its interval, ST, its interval.
std::vector<double> RowNumbers(const SobolIndex& index) {
    // The order must match the headers of both SobolCsvText and SobolConsoleText, which print
    // these six numbers as they come.
    return {index.first, index.firstLow, index.firstHigh, index.total, index.totalLow, index.totalHigh};
}

}  // namespace

SobolResult MakeSobolIndices(const CsvExport& request, const RunDesign& design, const Model& base,
                             const SweepCaller& caller) {
    SobolResult result;
    const uint32_t cores = AvailableCores();
    const uint32_t jobs = request.jobs != 0 ? request.jobs : std::min(cores, MaxSweepJobs);
    LaneKind kind = LaneKind::Scalar;
    std::string laneError;
    // The kind sets the width of the groups, so it is settled before they are counted; a refused
    // text ends the call before any run is made.
    if (!LaneKindFromText(std::getenv(LanesVariable), kind, laneError)) {
        result.failure = std::string(LanesVariable) + ": " + laneError;
        return result;
    }
    const uint64_t width = static_cast<uint64_t>(LaneCount(kind));
    // Rounded up, so that a last, partly filled group is made too: 10 runs at width 4 give 13 / 4
    // = 3 groups.
    const uint64_t groups = (design.runs + width - 1) / width;
    // Sized in full before the workers start and not resized while they write, so the places they
    // write to stay put.
    SobolRunValues values{std::vector<double>(request.sobol.size() * design.runs), std::vector<RunEnd>(design.runs)};

    OrderedRuns runs;
    // To the pool a run is a whole group: runs.runs, groupsMade and end.run count groups, and
    // width turns them back into runs.
    runs.runs = groups;
    // No more workers than groups: with 3 groups, 16 jobs come down to 3 at most. std::clamp needs
    // its lower bound not above its upper one, so the design must have at least one run.
    runs.workers = static_cast<uint32_t>(std::clamp<uint64_t>(jobs, 1, std::min<uint64_t>(groups, MaxSweepJobs)));
    runs.blocks = RunBlocksFor(runs.workers, cores);
    // Indexed by block.slot, which has to stay below the lesser of the blocks and the groups.
    std::vector<SobolGroupRoom> rooms(std::min<uint64_t>(runs.blocks, groups));
    runs.produce = [&](uint32_t, uint64_t group, RunBlock& block) {
        MakeSobolGroup(request, design, base, kind, group * width, rooms[block.slot], values);
    };
    // Nothing is left to hand over in order, since each value already lies in its run's place.
    runs.deliver = [](RunBlock&) {};
    const bool progressShown = caller.messages == nullptr;
    SweepProgress progress;
    runs.progress = [&](uint64_t groupsMade) {
        // The last group may be short: 3 groups of 4 would read 12, so a design of 10 runs caps it
        // at 10.
        if (progressShown) ShowSweepProgress(progress, std::min(groupsMade * width, design.runs));
        if (caller.check) caller.check();
    };
    if (progressShown) progress = StartSweepProgress(design.runs);
    const RunsEnd end = MakeRunsInOrder(runs);
    // Cleared before the returns below, so the line is gone when the caller reports a failure or
    // missing runs.
    if (progressShown) ClearSweepProgress(progress);
    if (end.failed) {
        // The group is named by its first run, counted from 1: group 2 at width 4 gives run 9.
        result.failure = "the runs stopped at run " + std::to_string(end.run * width + 1) + ": " + end.message;
        return result;
    }
    result.missingRuns = NameMissingRuns(request, design, values, result.missing);
    if (result.missingRuns > 0) return result;

    for (const SobolOutput& output : request.sobol) result.table.outputs.push_back(output.name);
    for (const SweepAxis& axis : design.axes) result.table.entries.push_back(axis.name);
    result.table.indices = EstimateSobolIndices(values.outputs, request.sobol.size(), design, jobs, caller.check);
    return result;
}

std::string SobolCsvText(const SobolTable& table) {
    std::string text = "output,entry,S1,S1_low,S1_high,ST,ST_low,ST_high\n";
    char number[CsvNumberRoom];
    for (size_t o = 0; o < table.outputs.size(); ++o) {
        for (size_t e = 0; e < table.entries.size(); ++e) {
            text += table.outputs[o] + "," + CsvNameField(table.entries[e]);
            for (const double value : RowNumbers(table.indices[o * table.entries.size() + e])) {
                text += ',';
                // The comma is already written, so an index that is not finite leaves an empty
                // field and the columns stay in step. The digits are taken by the returned length.
                if (std::isfinite(value)) text.append(number, WriteShortestNumber(number, value));
            }
            text += '\n';
        }
    }
    return text;
}

std::string SobolConsoleText(const SobolTable& table) {
    // The cells of every line, the header first; each column as wide as its widest cell.
    std::vector<std::vector<std::string>> lines = {
        {"output", "entry", "S1", "S1_low", "S1_high", "ST", "ST_low", "ST_high"}};
    for (size_t o = 0; o < table.outputs.size(); ++o) {
        for (size_t e = 0; e < table.entries.size(); ++e) {
            std::vector<std::string> cells = {table.outputs[o], table.entries[e]};
            for (const double value : RowNumbers(table.indices[o * table.entries.size() + e])) {
                // The dash stays for an index that is not finite. snprintf writes at most 31
                // characters and the final null, so a very large value is cut short.
                char cell[32] = "-";
                if (std::isfinite(value)) std::snprintf(cell, sizeof cell, "%.4f", value);
                cells.emplace_back(cell);
            }
            lines.push_back(std::move(cells));
        }
    }
    return ConsoleTableText(lines, 2);
}

std::string SobolMissingRefusal(const SobolResult& result) {
    return "--sobol: no indices: " + std::to_string(result.missingRuns) +
           " runs of the design overflowed or left an output without a value (named above); each index takes "
           "every run";
}
