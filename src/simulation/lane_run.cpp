#include "simulation/lane_run.h"

// [SECTION] a group's runs and their rows   [SECTION] the operations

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

namespace {

// [SECTION] a group's runs and their rows

template <class Num>
void Gather(OneBased<Num, MaxEthnoses>& lanes, const EthnosVector& values, int lane) {
    for (int e = 1; e <= MaxEthnoses; ++e) lanes[e].v[lane] = values[e];
}
template <class Num>
void Gather(OneBased<OneBased<Num, MaxEthnoses>, MaxEthnoses>& lanes, const EthnosMatrix& values, int lane) {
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

// The state of lane `lane` in `table` at time t into the model's working state.
template <class Num>
void ScatterState(const TableOf<Num>& table, double t, int lane, Model& model) {
    for (int v = 1; v <= VariableCount; ++v) {
        EthnosVector& values = StateTable(model.State, v);
        for (int e = 1; e <= MaxEthnoses; ++e) values[e] = table[v][e].v[lane];
    }
    model.State.t = t;
}

template <class Num>
void RunGroup(GroupStep<Num> (*stepOf)(int m), std::span<Model> models, uint16_t timeScale, uint32_t every,
              const LaneRow& row, std::span<RunEnd> ends) {
    constexpr int W = sizeof(Num) / sizeof(double);
    const int n = static_cast<int>(models.size());
    assert(n >= 1 && n <= W && ends.size() == models.size() && "a group takes 1..W runs and an end for each");
    const int m = EthnosInUse(models[0].Constants);
    const GroupStep<Num> step = stepOf(m);
    auto g = std::make_unique<LaneGroup<Num>>();
    // Lanes beyond the runs repeat the last run, so every lane computes real values.
    for (int lane = 0; lane < W; ++lane) {
        Model& model = models[std::min(lane, n - 1)];
        assert(EthnosInUse(model.Constants) == m && "the runs of a group have the same m");
        GatherConstants(g->K, model.Constants, lane);
        const RowSums sums = ConstantRowSums(model.Constants, m);
        Gather(g->sums.KPt, sums.KPt, lane), Gather(g->sums.KMt, sums.KMt, lane), Gather(g->sums.KMc, sums.KMc, lane);
        for (int v = 1; v <= VariableCount; ++v) Gather(g->y[v], InitialValues(model.Constants, v), lane);
        EthnosVector trend = {};
        for (int e = 1; e <= m; ++e) trend[e] = model.Constants.dP[e];
        Gather(g->pTrend, trend, lane);
    }
    g->h = static_cast<double>(timeScale) / RunStepDivisor;
    g->endTerms.t = std::numeric_limits<double>::quiet_NaN();
    OneBased<bool, MaxLanes> going = {};
    int goingCount = n;
    for (int lane = 0; lane < n; ++lane) {
        ends[lane] = {};
        going[lane + 1] = true;
        models[lane].State.h = g->h;
        ScatterState(g->y, 0, lane, models[lane]);
        row(lane, models[lane]);
    }
    // RunStepDue, for every lane at once
    while (goingCount > 0 && g->t <= timeScale && g->stepCount < MaxRunSteps) {
        const double startTime = g->t;
        step(*g);
        const bool due = g->t <= timeScale && g->stepCount < MaxRunSteps;
        for (int lane = 0; lane < n; ++lane) {
            if (!going[lane + 1]) continue;
            if (!(g->unreal.v[lane] == 0)) {
                // The run's rows end with the state before this step.
                going[lane + 1] = false;
                --goingCount;
                ends[lane] = {true, g->t};
                if (RowBeforeOverflowKept(g->stepCount, every)) {
                    ScatterState(g->tables.StepStartState, startTime, lane, models[lane]);
                    row(lane, models[lane]);
                }
                continue;
            }
            if (StepRowKept(g->stepCount, every, due)) {
                ScatterState(g->y, g->t, lane, models[lane]);
                row(lane, models[lane]);
            }
        }
    }
}

// The run's own step for each model in turn, with the rows as RunGroup gives them.
void RunEachAlone(std::span<Model> models, uint16_t timeScale, uint32_t every, const LaneRow& row,
                  std::span<RunEnd> ends) {
    for (size_t lane = 0; lane < models.size(); ++lane) {
        Model& model = models[lane];
        RunRecord run;
        CopyInitialValues(model);
        SetUpRun(model, run, timeScale, 1);
        row(static_cast<int>(lane), model);
        Model before = model;
        while (RunStepDue(model, run)) {
            before.State = model.State;
            if (!TakeRunStep(model, run)) {
                if (RowBeforeOverflowKept(run.StepCount, every)) row(static_cast<int>(lane), before);
                break;
            }
            if (StepRowKept(run.StepCount, every, RunStepDue(model, run))) row(static_cast<int>(lane), model);
        }
        ends[lane] = {run.Overflowed, run.OverflowTime};
    }
}

}  // namespace

// [SECTION] the operations

int LaneCount(LaneKind kind) {
    switch (kind) {
        case LaneKind::Scalar: return 1;
        case LaneKind::Portable: return 8;
        case LaneKind::Avx2: return 4;
        case LaneKind::Avx512: return 8;
    }
    return 1;
}

const char* LaneKindName(LaneKind kind) {
    switch (kind) {
        case LaneKind::Scalar: return "scalar";
        case LaneKind::Portable: return "portable";
        case LaneKind::Avx2: return "avx2";
        case LaneKind::Avx512: return "avx512";
    }
    return "scalar";
}

bool LaneKindOffered(LaneKind kind) {
    switch (kind) {
        case LaneKind::Scalar:
        case LaneKind::Portable: return true;
        case LaneKind::Avx2: return __builtin_cpu_supports("avx2");
        case LaneKind::Avx512: return __builtin_cpu_supports("avx512f");
    }
    return false;
}

LaneKind WidestLaneKind() {
    if (LaneKindOffered(LaneKind::Avx512)) return LaneKind::Avx512;
    if (LaneKindOffered(LaneKind::Avx2)) return LaneKind::Avx2;
    return LaneKind::Scalar;
}

bool LaneKindFromText(const char* text, LaneKind& kind, std::string& error) {
    if (text == nullptr || *text == '\0') {
        kind = WidestLaneKind();
        return true;
    }
    for (LaneKind candidate : {LaneKind::Scalar, LaneKind::Portable, LaneKind::Avx2, LaneKind::Avx512}) {
        if (std::strcmp(text, LaneKindName(candidate)) != 0) continue;
        if (!LaneKindOffered(candidate)) {
            error = "this processor has no ";
            error.append(text).append(" vector unit");
            return false;
        }
        kind = candidate;
        return true;
    }
    error.assign(1, '\'').append(text).append("' is none of scalar, portable, avx2, avx512");
    return false;
}

void RunLaneGroup(LaneKind kind, std::span<Model> models, uint16_t timeScale, uint32_t every, const LaneRow& row,
                  std::span<RunEnd> ends) {
    assert(every >= 1 && "--every keeps every Nth row, N from 1: check the command line");
    switch (kind) {
        case LaneKind::Scalar: return RunEachAlone(models, timeScale, every, row, ends);
        case LaneKind::Portable: return RunGroup<Portable>(PortableStepOf, models, timeScale, every, row, ends);
        case LaneKind::Avx2: return RunGroup<Avx2>(Avx2StepOf, models, timeScale, every, row, ends);
        case LaneKind::Avx512: return RunGroup<Avx512>(Avx512StepOf, models, timeScale, every, row, ends);
    }
}
