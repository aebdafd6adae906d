/*
 * Makes the payoff rows of a range of runs, one lane group at a time. RunPayoffSweep settles the
 * lane kind and gives RunSweepGroups a callback; for each group it sets up the lanes' constants,
 * steps the lanes together with one tally a lane, and turns each finished tally into a row in
 * room.texts. The design's values reach the row through a prefix made before the steps.
 */
#include "batch/payoff_runs.h"

#include <cmath>
#include <string>
#include <vector>

#include "batch/csv_rows.h"
#include "simulation/lane_run.h"

namespace {

// The payoff row of each run of the group: every step's row is tallied, for the payoff
// interpolates between neighbouring steps.
void MakePayoffGroup(const CsvExport& request, const RunDesign& design, const Model& base, const PayoffData& data,
                     LaneKind kind, uint64_t firstRun, uint64_t endRun, SweepGroupRoom& room) {
    const size_t n = StartSweepGroup(base, kind, firstRun, endRun, room);
    std::vector<PayoffTally> tallies(n);
    std::vector<std::string> prefixes(n);
    for (size_t lane = 0; lane < n; ++lane) {
        // Sets the lane's constants and leaves the same values in room.entryValues, which the next
        // lane overwrites, so the prefix is taken at once.
        SetDesignRun(design, firstRun + lane, room.models[lane].Constants, room.entryValues);
        prefixes[lane] = RunPrefix(firstRun + lane, room.entryValues);
    }
    // The 1 stands where a sweep's row interval goes: request.every does not thin the tally.
    RunLaneGroup(
        kind, room.models, request.timeScale, 1,
        [&](int lane, const Model& model) { TallyPayoffRow(data, model, tallies[static_cast<size_t>(lane)]); },
        room.ends);
    for (size_t lane = 0; lane < n; ++lane) {
        AppendText(room.texts[lane], prefixes[lane] + PayoffText(PayoffOf(data, tallies[lane])) + "\n");
    }
}

}  // namespace

std::string PayoffText(double payoff) { return std::isinf(payoff) ? "inf" : ShortestText(payoff); }

std::string PayoffHeader(const RunDesign& design) {
    std::string header = "run";
    for (const SweepAxis& axis : design.axes) {
        header += "," + CsvNameField(axis.name);
    }
    return header + ",payoff\n";
}

int RunPayoffSweep(const CsvExport& request, const RunDesign& design, RunRange range, const Model& base,
                   const PayoffData& data, CsvOutput& output, uint64_t& runsWritten, const SweepCaller& caller) {
    LaneKind kind = LaneKind::Scalar;
    // With no lane kind settled, no run is made and the status is 1.
    if (!SweepLaneKind(caller, kind)) return 1;
    return RunSweepGroups(request, range, kind, output, runsWritten, caller,
                          [&](uint64_t firstRun, uint64_t endRun, SweepGroupRoom& room) {
                              MakePayoffGroup(request, design, base, data, kind, firstRun, endRun, room);
                          });
}
