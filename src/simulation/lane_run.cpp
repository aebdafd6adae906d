#include "simulation/lane_run.h"

// [SECTION] the group: the state of W runs in lanes
// [SECTION] the step of a group, for each vector unit
// [SECTION] a group's runs and their rows

#include <cassert>
#include <cstring>
#include <limits>
#include <memory>

#include "model/ethnos_count.h"
#include "model/lane_numbers.h"
#include "model/model_equations.h"
#include "model/model_rates.h"
#include "simulation/simulation_run.h"


namespace {

// [SECTION] the group: the state of W runs in lanes

// The run record and working state of simulation_run.h, each value a lane vector. The
// time, the step and the step count are the same for every lane.
template <class Num>
struct Group {
    LaneConstants<Num> K;
    RowSumsOf<Num> sums;
    TableOf<Num> y;                           // the current values (ModelState P..L)
    TableOf<Num> start, k1, k2, k3, k4, trial;  // the step's tables, as RunRecord's
    EthnosVectorOf<Num> pRate, pTrend;
    double t = 0, h = 0;
    int stepCount = 0;
    TimeTerms endTerms;                       // of the latest step's end, where the next starts
    Num unreal = 0;  // after a step: 0 in each lane whose values are all real, else nan
};

// [SECTION] the step of a group, for each vector unit

// k := rates x h and the trial values of the next stage, start + k / divisor.
template <int m, class Num>
[[gnu::always_inline]] inline void TakeIncrements(Group<Num>& g, TableOf<Num>& k, double h, double divisor) {
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            k[v][e] = k[v][e] * h;
            g.trial[v][e] = g.start[v][e] + k[v][e] / divisor;
        }
    }
}

// TakeStepOf of simulation_run.cpp, operation for operation.
template <int m, class Num>
[[gnu::always_inline]] inline void StepGroupOf(Group<Num>& g) {
    // Locals, which no store into the tables can change.
    const double h = g.h;
    double t = g.t;
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) g.start[v][e] = g.y[v][e];
    }
    // k1 = f(t, y) h; its P rates are PRate
    const TimeTerms startTerms = g.endTerms.t == t ? g.endTerms : TimeTermsAt(t);
    EvaluateEthnosesOf<m, Num>(g.K, 1, m, g.start, startTerms, g.pTrend, g.sums, g.k1);
    for (int e = 1; e <= m; ++e) g.pRate[e] = g.k1[1][e];
    TakeIncrements<m>(g, g.k1, h, 2);
    // k2 = f(t + h/2, y + k1/2) h
    t = t + h / 2;
    const TimeTerms middleTerms = TimeTermsAt(t);
    EvaluateEthnosesOf<m, Num>(g.K, 1, m, g.trial, middleTerms, g.pTrend, g.sums, g.k2);
    TakeIncrements<m>(g, g.k2, h, 2);
    // k3 = f(t + h/2, y + k2/2) h
    EvaluateEthnosesOf<m, Num>(g.K, 1, m, g.trial, middleTerms, g.pTrend, g.sums, g.k3);
    TakeIncrements<m>(g, g.k3, h, 1);
    // k4 = f(t + h, y + k3) h
    t = t + h / 2;
    const TimeTerms endTerms = TimeTermsAt(t);
    EvaluateEthnosesOf<m, Num>(g.K, 1, m, g.trial, endTerms, g.pTrend, g.sums, g.k4);
    g.t = t;
    g.endTerms = endTerms;
    // y(t + h) = y + (k1 + 2 k2 + 2 k3 + k4) / 6, summed in this order
    // value - value is 0 for a real value and nan for inf or nan, so the sum of them is 0
    // in a lane exactly while all its values are real.
    Num unreal = 0;
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            g.k4[v][e] = g.k4[v][e] * h;
            const Num sum = ((g.k1[v][e] + 2 * g.k2[v][e]) + 2 * g.k3[v][e]) + g.k4[v][e];
            const Num value = g.start[v][e] + sum / 6;
            g.y[v][e] = value;
            unreal = unreal + (value - value);
        }
    }
    ++g.stepCount;
    g.unreal = unreal;
    // A lane that overflowed has ended; its trend is never read again.
    for (int e = 1; e <= m; ++e) g.pTrend[e] = g.pRate[e];
}

using Portable = Lanes<8>;  // laid out by the generic target
using Avx2 = Lanes<4>;
using Avx512 = Lanes<8>;

template <int m>
[[gnu::flatten]] void StepPortable(Group<Portable>& g) {
    StepGroupOf<m>(g);
}
template <int m>
[[gnu::target("avx2"), gnu::flatten]] void StepAvx2(Group<Avx2>& g) {
    StepGroupOf<m>(g);
}
template <int m>
[[gnu::target("avx512f"), gnu::flatten]] void StepAvx512(Group<Avx512>& g) {
    StepGroupOf<m>(g);
}

template <class Num>
using GroupStep = void (*)(Group<Num>&);

GroupStep<Portable> PortableStepOf(int m) {
    return WithEthnosCount(m, [](auto c) -> GroupStep<Portable> { return &StepPortable<c>; });
}
GroupStep<Avx2> Avx2StepOf(int m) {
    return WithEthnosCount(m, [](auto c) -> GroupStep<Avx2> { return &StepAvx2<c>; });
}
GroupStep<Avx512> Avx512StepOf(int m) {
    return WithEthnosCount(m, [](auto c) -> GroupStep<Avx512> { return &StepAvx512<c>; });
}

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
    auto g = std::make_unique<Group<Num>>();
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
    OneBased<int, MaxLanes> lastRow = {};  // the step of each lane's latest row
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
                if (lastRow[lane + 1] != g->stepCount - 1) {
                    ScatterState(g->start, startTime, lane, models[lane]);
                    row(lane, models[lane]);
                }
                continue;
            }
            if (static_cast<uint32_t>(g->stepCount) % every == 0 || !due) {
                ScatterState(g->y, g->t, lane, models[lane]);
                row(lane, models[lane]);
                lastRow[lane + 1] = g->stepCount;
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
        int lastRow = 0;
        while (RunStepDue(model, run)) {
            before.State = model.State;
            if (!TakeRunStep(model, run)) {
                if (lastRow != run.StepCount - 1) row(static_cast<int>(lane), before);
                break;
            }
            if (static_cast<uint32_t>(run.StepCount) % every == 0 || !RunStepDue(model, run)) {
                row(static_cast<int>(lane), model);
                lastRow = run.StepCount;
            }
        }
        ends[lane] = {run.Overflowed, run.OverflowTime};
    }
}

}  // namespace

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
