/*
 * Runs up to W simulations in step, one per lane of a vector, and hands out their rows as they are
 * made. A group is started once and then stepped in one or more stretches; between stretches its
 * whole progress lies in a LaneGroupKept, while the LaneRoom is only working space filled again at
 * each stretch. The constants are not kept, so every stretch needs the same models again. The
 * scalar kind goes the same way with the run's own step and one model. RunLaneGroup joins the
 * operations into whole runs and writes each row into its model's state.
 */
#include "simulation/lane_run.h"

// [SECTION] a group's constants   [SECTION] a group's stretches of steps   [SECTION] the operations

#include <cassert>
#include <cstring>
#include <limits>
#include <memory>

#include "model/lane_numbers.h"
#include "model/model_equations.h"
#include "model/model_rates.h"
#include "simulation/kept_rows.h"
#include "simulation/lane_group.h"
#include "simulation/simulation_run.h"
#include "simulation/simulation_run_internal.h"

namespace {

// [SECTION] a group's constants

template <class Num>
void Gather(OneBased<Num, MaxEthnoses>& lanes, const EthnosVector& values, int lane) {
    // All MaxEthnoses entries are copied, not just the m in use, so no entry keeps a value from a
    // group that used the room before.
    for (int e = 1; e <= MaxEthnoses; ++e) lanes[e].v[lane] = values[e];
}
template <class Num>
void Gather(OneBased<OneBased<Num, MaxEthnoses>, MaxEthnoses>& lanes, const EthnosMatrix& values, int lane) {
    // Each row goes to the overload above, so a matrix ends as rows of lane vectors.
    for (int row = 1; row <= MaxEthnoses; ++row) Gather(lanes[row], values[row], lane);
}

// The constants of `model` into lane `lane` of the group.
template <class Num>
void GatherConstants(LaneConstants<Num>& K, const ModelConstants& c, int lane) {
    Gather(K.KPii, c.KPii, lane), Gather(K.KPm, c.KPm, lane), Gather(K.KPsp, c.KPsp, lane);
    Gather(K.KPsm, c.KPsm, lane), Gather(K.KPo, c.KPo, lane), Gather(K.KPe, c.KPe, lane);
    Gather(K.KPp, c.KPp, lane), Gather(K.KPl, c.KPl, lane), Gather(K.KPc, c.KPc, lane);
    Gather(K.KSii, c.KSii, lane), Gather(K.KMii, c.KMii, lane), Gather(K.KMo, c.KMo, lane);
    Gather(K.KMl, c.KMl, lane), Gather(K.KMp, c.KMp, lane), Gather(K.KOm, c.KOm, lane);
    Gather(K.KOt1, c.KOt1, lane), Gather(K.KOt2, c.KOt2, lane), Gather(K.KOc1, c.KOc1, lane);
    Gather(K.KOc2, c.KOc2, lane), Gather(K.KLo, c.KLo, lane), Gather(K.KLc, c.KLc, lane);
    Gather(K.P0, c.P0, lane), Gather(K.O0, c.O0, lane), Gather(K.O1, c.O1, lane);
    Gather(K.KPw, c.KPw, lane), Gather(K.KPt, c.KPt, lane), Gather(K.KSw, c.KSw, lane);
    Gather(K.KMt, c.KMt, lane), Gather(K.KMc, c.KMc, lane), Gather(K.KMw, c.KMw, lane);
    Gather(K.KOwop, c.KOwop, lane), Gather(K.KOwom, c.KOwom, lane), Gather(K.KCc, c.KCc, lane);
}

// [SECTION] a group's stretches of steps

template <class Num>
constexpr int WidthOf = static_cast<int>(sizeof(Num) / sizeof(double));

// The constants of models[0..n-1] into the group's lanes; lanes beyond the runs repeat
// the last run, so every lane computes real values.
template <class Num>
void LoadConstants(LaneGroup<Num>& g, std::span<Model> models) {
    // m is read from the first model and holds for the whole group, because one step laid out for
    // a single m serves every lane.
    const int n = static_cast<int>(models.size());
    const int m = EthnosInUse(models[0].Constants);
    for (int lane = 0; lane < WidthOf<Num>; ++lane) {
        // With 3 runs in 4 lanes, lanes 0 to 3 take models 0, 1, 2 and 2.
        const Model& model = models[std::min(lane, n - 1)];
        assert(EthnosInUse(model.Constants) == m && "the runs of a group have the same m");
        GatherConstants(g.K, model.Constants, lane);
        const RowSums sums = ConstantRowSums(model.Constants, m);
        Gather(g.sums.KPt, sums.KPt, lane), Gather(g.sums.KMt, sums.KMt, lane), Gather(g.sums.KMc, sums.KMc, lane);
    }
}

// The places of a kept group's values: P..L as variables 1..7, PRate as 8, PTrend as 9.
constexpr int KeptVariables = VariableCount + 2;
constexpr int KeptRate = VariableCount + 1, KeptTrend = VariableCount + 2;
// Ordered by variable, then ethnos, then lane, all but the lane counted from 1. With 8 ethnoses
// and width 4, variable 2 of ethnos 3 in lane 1 lies at (1 * 8 + 2) * 4 + 1 = 41.
size_t KeptPlace(int width, int variable, int e, int lane) {
    return (static_cast<size_t>(variable - 1) * MaxEthnoses + static_cast<size_t>(e - 1)) * width + lane;
}

// Keeps what the next step reads and cannot be made again from the models: values, rate, trend,
// time, step size, count and end terms. `runs`, `going` and `ends` are left to the callers.
template <class Num>
void SaveGroup(const LaneGroup<Num>& g, LaneGroupKept& kept) {
    constexpr int W = WidthOf<Num>;
    kept.values.resize(static_cast<size_t>(KeptVariables) * MaxEthnoses * W);
    for (int e = 1; e <= MaxEthnoses; ++e) {
        for (int lane = 0; lane < W; ++lane) {
            for (int v = 1; v <= VariableCount; ++v) kept.values[KeptPlace(W, v, e, lane)] = g.y[v][e].v[lane];
            kept.values[KeptPlace(W, KeptRate, e, lane)] = g.pRate[e].v[lane];
            kept.values[KeptPlace(W, KeptTrend, e, lane)] = g.pTrend[e].v[lane];
        }
    }
    kept.t = g.t, kept.h = g.h, kept.stepCount = g.stepCount, kept.endTerms = g.endTerms;
}

// The inverse of SaveGroup, with the same places. The constants and row sums have to be loaded
// separately, by LoadConstants.
template <class Num>
void RestoreGroup(const LaneGroupKept& kept, LaneGroup<Num>& g) {
    constexpr int W = WidthOf<Num>;
    assert(kept.values.size() == static_cast<size_t>(KeptVariables) * MaxEthnoses * W &&
           "a group goes on in lanes of the kind it was started in");
    for (int e = 1; e <= MaxEthnoses; ++e) {
        for (int lane = 0; lane < W; ++lane) {
            for (int v = 1; v <= VariableCount; ++v) g.y[v][e].v[lane] = kept.values[KeptPlace(W, v, e, lane)];
            g.pRate[e].v[lane] = kept.values[KeptPlace(W, KeptRate, e, lane)];
            g.pTrend[e].v[lane] = kept.values[KeptPlace(W, KeptTrend, e, lane)];
        }
    }
    g.t = kept.t, g.h = kept.h, g.stepCount = kept.stepCount, g.endTerms = kept.endTerms;
}

// The rows point into `table` and copy nothing, so they hold only until the group steps again or
// its room is used for another. Bit `lane` of `lanes` marks a lane whose row is meant; the other
// lanes' values are there too but are not to be read as rows.
template <class Num>
LaneRows RowsOf(const TableOf<Num>& table, double t, int stepCount, uint32_t lanes, bool beforeOverflow) {
    static_assert(sizeof(Num) == WidthOf<Num> * sizeof(double), "a lane vector holds its doubles alone");
    LaneRows rows;
    // A lane vector is W doubles, lane 0 first, and the ethnoses' vectors lie one after
    // another: the doubles of a variable are read in place (an element of a vector has no
    // address of its own for every compiler, the vector itself has).
    for (int v = 1; v <= VariableCount; ++v) rows.values[v] = reinterpret_cast<const double*>(&table[v][1].v);
    rows.width = WidthOf<Num>;
    rows.t = t, rows.stepCount = stepCount, rows.lanes = lanes, rows.beforeOverflow = beforeOverflow;
    return rows;
}

// Sets lanes to the state at t = 0, saves it in `kept` and gives the first row of every run. No
// step is taken here.
template <class Num>
void StartGroup(LaneGroup<Num>& g, std::span<Model> models, uint16_t timeScale, LaneGroupKept& kept,
                const LaneRowsTaker& rows) {
    const int n = static_cast<int>(models.size());
    assert(n >= 1 && n <= WidthOf<Num> && "a group takes 1..W runs");
    const int m = EthnosInUse(models[0].Constants);
    LoadConstants(g, models);
    // No step has made a rate yet, but SaveGroup reads it, and the room may hold that of an
    // earlier group.
    g.pRate = {};
    g.t = 0;
    g.stepCount = 0;
    // Spare lanes start from the last run's values too, matching the constants they were given.
    for (int lane = 0; lane < WidthOf<Num>; ++lane) {
        const Model& model = models[std::min(lane, n - 1)];
        for (int v = 1; v <= VariableCount; ++v) Gather(g.y[v], InitialValues(model.Constants, v), lane);
        // Before the first step the trend is the model's dP; entries beyond m stay 0.
        EthnosVector trend = {};
        for (int e = 1; e <= m; ++e) trend[e] = model.Constants.dP[e];
        Gather(g.pTrend, trend, lane);
    }
    g.h = static_cast<double>(timeScale) / RunStepDivisor;
    // NaN compares equal to no time, so these terms cannot be taken for those of t = 0.
    g.endTerms.t = std::numeric_limits<double>::quiet_NaN();
    SaveGroup(g, kept);
    kept.runs = n;
    // Entries beyond the group's runs are set as well, so a `kept` used before carries no old lane
    // over.
    for (int lane = 0; lane < MaxLanes; ++lane) {
        kept.going[lane] = lane < n;
        kept.ends[lane] = {};
    }
    // The mask has one bit per run: 3 runs give binary 111. Step 0 is a multiple of any `every`,
    // so this row needs no test.
    rows(RowsOf(g.y, 0, 0, (1u << n) - 1, false));
}

// Steps the group until `lastStep`, the end of the span or the overflow of its last going run.
// True means that only `lastStep` stopped it and another call can go on.
template <class Num>
bool StepGroupUntil(LaneGroup<Num>& g, GroupStep<Num> step, std::span<Model> models, uint16_t timeScale, uint32_t every,
                    int lastStep, LaneGroupKept& kept, const LaneRowsTaker& rows) {
    const int n = kept.runs;
    assert(static_cast<int>(models.size()) == n && "a group goes on with the runs it was started with");
    // The room may have served another group since the last stretch, so constants and state are
    // both put back before a step.
    LoadConstants(g, models);
    RestoreGroup(kept, g);
    int goingCount = 0;
    for (int lane = 0; lane < n; ++lane) goingCount += kept.going[lane] ? 1 : 0;
    // RunStepDue, for every lane at once
    const auto due = [&] { return g.t <= timeScale && g.stepCount < MaxRunSteps; };
    // `lastStep` counts from the start of the run, not of this call: after a stretch to 100, one
    // to 200 makes steps 101 to 200.
    while (goingCount > 0 && due() && g.stepCount < lastStep) {
        // The step moves g.t on, and a row from before an overflow needs the time the step started
        // at.
        const double startTime = g.t;
        step(g);
        const bool goesOn = due();
        uint32_t keptRows = 0, rowsBefore = 0;
        for (int lane = 0; lane < n; ++lane) {
            // A lane that overflowed is still computed with the others, since the vector steps as
            // a whole, but its results are passed over.
            if (!kept.going[lane]) continue;
            // `unreal` is 0 or nan, and nan == 0 is false, so a nan lane enters here.
            if (!(g.unreal.v[lane] == 0)) {
                // The run's rows end with the state before this step.
                kept.going[lane] = false;
                --goingCount;
                // The end time is the one the failed step reached, not that of the last good row.
                kept.ends[lane] = {true, g.t};
                // With `every` 10, an overflow in step 38 gives row 37 now, which was held back;
                // one in step 41 gives nothing, as row 40 went out already.
                if (RowBeforeOverflowKept(g.stepCount, every)) rowsBefore |= 1u << lane;
                continue;
            }
            if (StepRowKept(g.stepCount, every, goesOn)) keptRows |= 1u << lane;
        }
        // These rows belong to the step before, so they go out ahead of this step's. Their values
        // come from the step's table of starting values, because g.y has been overwritten.
        if (rowsBefore != 0) rows(RowsOf(g.tables.StepStartState, startTime, g.stepCount - 1, rowsBefore, true));
        if (keptRows != 0) rows(RowsOf(g.y, g.t, g.stepCount, keptRows, false));
    }
    SaveGroup(g, kept);
    return goingCount > 0 && due();
}

// The scalar kind: the run's own step on models[0], its state kept in lane 0.
void SaveRun(const Model& model, const RunRecord& run, LaneGroupKept& kept) {
    // Width 1 makes the places those of a group with a single lane.
    const ModelState& state = model.State;
    kept.values.resize(static_cast<size_t>(KeptVariables) * MaxEthnoses);
    for (int e = 1; e <= MaxEthnoses; ++e) {
        for (int v = 1; v <= VariableCount; ++v) kept.values[KeptPlace(1, v, e, 0)] = StateTable(state, v)[e];
        kept.values[KeptPlace(1, KeptRate, e, 0)] = state.PRate[e];
        kept.values[KeptPlace(1, KeptTrend, e, 0)] = state.PTrend[e];
    }
    kept.t = state.t, kept.h = state.h, kept.stepCount = run.StepCount, kept.endTerms = run.EndTimeTerms;
    kept.ends[0] = {run.Overflowed, run.OverflowTime};
}

// Fills the model's state and the record from `kept`, and makes the row sums anew from the model's
// constants, since they are not kept.
void RestoreRun(const LaneGroupKept& kept, uint16_t timeScale, Model& model, RunRecord& run) {
    ModelState& state = model.State;
    assert(kept.values.size() == static_cast<size_t>(KeptVariables) * MaxEthnoses &&
           "a run goes on with the scalar step it was started with");
    for (int e = 1; e <= MaxEthnoses; ++e) {
        for (int v = 1; v <= VariableCount; ++v) StateTable(state, v)[e] = kept.values[KeptPlace(1, v, e, 0)];
        state.PRate[e] = kept.values[KeptPlace(1, KeptRate, e, 0)];
        state.PTrend[e] = kept.values[KeptPlace(1, KeptTrend, e, 0)];
    }
    state.t = kept.t, state.h = kept.h;
    run.TimeScale = timeScale;
    run.EthnosSelector = 1;
    run.StepCount = kept.stepCount;
    run.Overflowed = kept.ends[0].overflowed;
    run.OverflowTime = kept.ends[0].overflowTime;
    run.Sums = ConstantRowSums(model.Constants, EthnosInUse(model.Constants));
    run.EndTimeTerms = kept.endTerms;
}

// The values are pointers into the model's state, good until its next step; `width` and
// `beforeOverflow` stay at the defaults of LaneRows.
LaneRows RowsOfRun(const ModelState& state, int stepCount) {
    LaneRows rows;
    for (int v = 1; v <= VariableCount; ++v) rows.values[v] = &StateTable(state, v)[1];
    rows.t = state.t, rows.stepCount = stepCount, rows.lanes = 1;
    return rows;
}

// The counterpart of StartGroup for one run: the initial state is saved and given as row 0, and
// only lane 0 is going.
void StartRun(Model& model, RunRecord& run, uint16_t timeScale, LaneGroupKept& kept, const LaneRowsTaker& rows) {
    CopyInitialValues(model);
    // The scalar kind is the run's scalar step, whatever ETHNOSIM_LANES says of a run's.
    SetUpRunInLanes(LaneKind::Scalar, model, run, timeScale, 1);
    SaveRun(model, run, kept);
    kept.runs = 1;
    for (int lane = 0; lane < MaxLanes; ++lane) {
        kept.going[lane] = lane == 0;
        kept.ends[lane] = {};
    }
    rows(RowsOfRun(model.State, 0));
}

// The counterpart of StepGroupUntil, with the same meaning of `lastStep` and of the result.
bool StepRunUntil(Model& model, RunRecord& run, uint16_t timeScale, uint32_t every, int lastStep, LaneGroupKept& kept,
                  const LaneRowsTaker& rows) {
    RestoreRun(kept, timeScale, model, run);
    while (kept.going[0] && RunStepDue(model, run) && run.StepCount < lastStep) {
        const double startTime = model.State.t;
        if (!TakeRunStep(model, run)) {
            kept.going[0] = false;
            // StepCount already counts the step that overflowed, so the row before it is StepCount
            // - 1, with the values and time that step started from.
            if (RowBeforeOverflowKept(run.StepCount, every)) {
                LaneRows before;
                for (int v = 1; v <= VariableCount; ++v) before.values[v] = &run.Tables.StepStartState[v][1];
                before.t = startTime, before.stepCount = run.StepCount - 1, before.lanes = 1;
                before.beforeOverflow = true;
                rows(before);
            }
            break;
        }
        // Asking whether a further step is due makes the run's last row kept even where it is no
        // multiple of `every`.
        if (StepRowKept(run.StepCount, every, RunStepDue(model, run))) rows(RowsOfRun(model.State, run.StepCount));
    }
    SaveRun(model, run, kept);
    return kept.going[0] && RunStepDue(model, run);
}

}  // namespace

// Working space for one kind: the member that kind uses is filled, and the other group pointer
// stays null. One room can serve many groups in turn, each with its own LaneGroupKept.
struct LaneRoom {
    LaneKind kind = LaneKind::Scalar;
    std::unique_ptr<LaneGroup<Lanes<8>>> eight;  // the portable and the AVX-512 kinds
    std::unique_ptr<LaneGroup<Avx2>> four;
    RunRecord run;  // the scalar kind's
};

// [SECTION] the operations

void LaneRoomFree::operator()(LaneRoom* room) const { delete room; }

// The scalar kind needs no group, as its record is a plain member.
LaneRoomHandle MakeLaneRoom(LaneKind kind) {
    LaneRoomHandle room(new LaneRoom);
    room->kind = kind;
    if (kind == LaneKind::Portable || kind == LaneKind::Avx512) room->eight = std::make_unique<LaneGroup<Lanes<8>>>();
    if (kind == LaneKind::Avx2) room->four = std::make_unique<LaneGroup<Avx2>>();
    return room;
}

// The room's kind decides the path; the scalar one reads models[0] alone.
void StartLaneGroup(LaneRoom& room, std::span<Model> models, uint16_t timeScale, LaneGroupKept& kept,
                    const LaneRowsTaker& rows) {
    switch (room.kind) {
        case LaneKind::Scalar: return StartRun(models[0], room.run, timeScale, kept, rows);
        case LaneKind::Portable:
        case LaneKind::Avx512: return StartGroup(*room.eight, models, timeScale, kept, rows);
        case LaneKind::Avx2: return StartGroup(*room.four, models, timeScale, kept, rows);
    }
}

// The step is looked up by m at each call, so the models must be those the group was started with,
// and the room must be of the same kind.
bool StepLaneGroupUntil(LaneRoom& room, std::span<Model> models, uint16_t timeScale, uint32_t every, int lastStep,
                        LaneGroupKept& kept, const LaneRowsTaker& rows) {
    // A zero would be a division by zero in the test of which rows are kept.
    assert(every >= 1 && "--every keeps every Nth row, N from 1: check the command line");
    const int m = EthnosInUse(models[0].Constants);
    switch (room.kind) {
        case LaneKind::Scalar: return StepRunUntil(models[0], room.run, timeScale, every, lastStep, kept, rows);
        case LaneKind::Portable:
            return StepGroupUntil(*room.eight, PortableStepOf(m), models, timeScale, every, lastStep, kept, rows);
        case LaneKind::Avx2:
            return StepGroupUntil(*room.four, Avx2StepOf(m), models, timeScale, every, lastStep, kept, rows);
        case LaneKind::Avx512:
            return StepGroupUntil(*room.eight, Avx512StepOf(m), models, timeScale, every, lastStep, kept, rows);
    }
    return false;
}

// Makes whole runs and calls `row` with the run's index and its model, whose state then holds that
// row. A vector kind takes all models as one group, so there may be no more of them than lanes; 5
// models of the scalar kind make 5 groups in one room.
void RunLaneGroup(LaneKind kind, std::span<Model> models, uint16_t timeScale, uint32_t every, const LaneRow& row,
                  std::span<RunEnd> ends) {
    assert(ends.size() == models.size() && "a group's runs have an end each");
    const int n = static_cast<int>(models.size());
    // The scalar kind makes its runs one after another, as a group of one each.
    const int width = kind == LaneKind::Scalar ? 1 : n;
    LaneRoomHandle room = MakeLaneRoom(kind);
    LaneGroupKept kept;
    for (int first = 0; first < n; first += width) {
        const std::span<Model> group = models.subspan(static_cast<size_t>(first), static_cast<size_t>(width));
        // Copies P to L, t and h of each marked lane into its model before `row` sees it; PRate
        // and PTrend are not written here. In the scalar kind an ordinary row already points into
        // that state, so its values are copied onto themselves.
        const LaneRowsTaker rows = [&](const LaneRows& made) {
            for (int lane = 0; lane < width; ++lane) {
                if ((made.lanes >> lane & 1u) == 0) continue;
                ModelState& state = group[static_cast<size_t>(lane)].State;
                for (int v = 1; v <= VariableCount; ++v) {
                    for (int e = 1; e <= MaxEthnoses; ++e) StateTable(state, v)[e] = LaneValue(made, v, e, lane);
                }
                state.t = made.t;
                state.h = static_cast<double>(timeScale) / RunStepDivisor;
                row(first + lane, group[static_cast<size_t>(lane)]);
            }
        };
        StartLaneGroup(*room, group, timeScale, kept, rows);
        // With MaxRunSteps as the limit one stretch covers the run, so the result is false and is
        // not needed.
        StepLaneGroupUntil(*room, group, timeScale, every, MaxRunSteps, kept, rows);
        // `kept` is used again by the next group, so the ends are copied out first.
        for (int lane = 0; lane < width; ++lane) ends[static_cast<size_t>(first + lane)] = kept.ends[lane];
    }
}
