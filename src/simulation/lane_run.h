#pragma once
// Runs of the same m and time span made together in the lanes of the processor's vector
// unit, one run in each lane: the step of simulation_run.h (classical RK4, span / 4000,
// the time terms once for each stage time) with every value a lane vector, so a group of
// W runs costs little more than one. Each lane makes exactly the operations of its run
// in the same order, and its values are the run's to the last bit.
//
// A lane whose value becomes inf or nan ends its own run at that step, as the run
// would (the same step count, the same rows); the others go on.
//
// The width is chosen at run time: AVX-512 (8 lanes), AVX2 (4), a portable vector of 8
// lanes that the generic target lays out as it can, or the run's own step (scalar, 1).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/model_data.h"
#include "simulation/lane_kind.h"
#include "simulation/simulation_run.h"

// Receives a row of a lane's run: `model` holds that lane's t and P..L.
using LaneRow = std::function<void(int lane, const Model& model)>;

// Runs models[0..n-1] (n = 1..LaneCount(kind), all of the same m) from their initial
// values over `timeScale` side by side, as AppendRunRows runs each: row(lane, ...) with
// the state at t = 0, after every `every`-th step, and the last state of the run (the
// state before the step that overflowed, when one did). ends[lane] says how each ended.
// Each model's working state is left at its run's last row.
void RunLaneGroup(LaneKind kind, std::span<Model> models, uint16_t timeScale, uint32_t every, const LaneRow& row,
                  std::span<RunEnd> ends);

// A group's runs made a stretch of steps at a time (the bands' blocks of time), each lane's
// values the same to the last bit as RunLaneGroup's. Between stretches the group lasts in
// a LaneGroupKept, about 600 bytes a run; the constants and the step's tables are in a LaneRoom,
// which a worker uses for one group after another.
struct LaneGroupKept {
    // P..L, then PRate and PTrend, of ethnos 1..8, each with a value for each lane of the kind
    std::vector<double> values;
    double t = 0, h = 0;
    int stepCount = 0;
    TimeTerms endTerms;  // of the latest step's end
    int runs = 0;        // of the group, 1..LaneCount(kind)
    bool going[MaxLanes] = {};
    RunEnd ends[MaxLanes] = {};
};
struct LaneRoom;  // a worker's lanes for one group at a time: the constants in lanes and the step's tables
struct LaneRoomFree {
    void operator()(LaneRoom* room) const;
};
using LaneRoomHandle = std::unique_ptr<LaneRoom, LaneRoomFree>;
// The rows of one step for some lanes of a group, read where the group holds them:
// variable v (1..7) of ethnos e (1..8) in lane `lane` at values[v][(e - 1) * width + lane].
struct LaneRows {
    const double* values[VariableCount + 1] = {};  // [0] unused
    int width = 1;
    double t = 0;
    int stepCount = 0;            // the step the row is after (0: t = 0)
    uint32_t lanes = 0;           // bit `lane` set for each lane whose row it is
    bool beforeOverflow = false;  // the row of the step before one that overflowed, kept late
};
using LaneRowsTaker = std::function<void(const LaneRows& rows)>;

LaneRoomHandle MakeLaneRoom(LaneKind kind);
// Starts models[0..n-1] (n = 1..LaneCount of the room's kind, all of the same m) from
// their initial values in `kept`, and hands on their row at t = 0.
void StartLaneGroup(LaneRoom& room, std::span<Model> models, uint16_t timeScale, LaneGroupKept& kept,
                    const LaneRowsTaker& rows);
// Goes on from `kept` with the constants of `models` (those it was started with; their
// working states are used as the scalar kind's) until the step `lastStep` is made or
// every run has ended, handing on the rows of every `every`-th step and each run's last;
// true while a run goes on.
bool StepLaneGroupUntil(LaneRoom& room, std::span<Model> models, uint16_t timeScale, uint32_t every, int lastStep,
                        LaneGroupKept& kept, const LaneRowsTaker& rows);
inline double LaneValue(const LaneRows& rows, int variable, int ethnos, int lane) {
    return rows.values[variable][(ethnos - 1) * rows.width + lane];
}
