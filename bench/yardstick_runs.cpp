// The hand-written loop, the program's run taken step by step, and the comparison of
// both yardsticks with the program's curves.
#include <cmath>
#include <cstring>
#include <string>

#include "model/model_data.h"
#include "simulation/simulation_run.h"
#include "yardsticks.h"

namespace {

constexpr int MaxValues = VariableCount * MaxEthnoses;

void KeepStep(RunCurves* curves, const double* y, int count, double t) {
    if (curves == nullptr) return;
    curves->insert(curves->end(), y, y + count);
    curves->push_back(t);
}

// Where two runs part: the first step and value whose bits differ.
std::string FirstDifference(const char* name, const RunCurves& got, const RunCurves& expected, int m) {
    const size_t perStep = static_cast<size_t>(VariableCount * m + 1);
    if (got.size() != expected.size()) {
        return std::string(name) + ": " + std::to_string(got.size() / perStep) + " steps, the run made " +
               std::to_string(expected.size() / perStep);
    }
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::memcmp(&got[i], &expected[i], sizeof(double)) != 0) {
            const size_t value = i % perStep;
            const std::string what = value + 1 == perStep ? std::string("t")
                                                          : "variable " + std::to_string(value / m + 1) +
                                                                " of ethnos " + std::to_string(value % m + 1);
            return std::string(name) + ": step " + std::to_string(i / perStep + 1) + ", " + what + " is " +
                   std::to_string(got[i]) + " where the run has " + std::to_string(expected[i]);
        }
    }
    return "";
}

// The loop for m ethnoses, on plain arrays of the 7 m values. The time terms are taken
// once for each stage time: stages 2 and 3 share theirs, and a step's end is where the
// next one starts.
template <int m>
int LoopOf(const ModelConstants& k, uint16_t timeScale, RunCurves* curves) {
    constexpr int count = VariableCount * m;
    const double h = static_cast<double>(timeScale) / 4000;
    const YardstickRowSums sums = YardstickRowSumsOf(k, m);
    double y[count], yt[count], k1[count], k2[count], k3[count], k4[count];
    double trend[m], pRate[m];
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) y[(v - 1) * m + e - 1] = InitialValues(k, v)[e];
    }
    for (int e = 1; e <= m; ++e) trend[e - 1] = k.dP[e];
    double t = 0;
    YardstickTime start, atMiddle;
    TakeYardstickTime(t, start);
    int steps = 0;
    while (t <= timeScale && steps < 4001) {
        // k1 = f(t, y) h; its P rates are the trend of the next step
        ModelDerivatives<m>(k, start, sums, y, trend, k1);
        for (int e = 0; e < m; ++e) pRate[e] = k1[e];
        for (int i = 0; i < count; ++i) {
            k1[i] = k1[i] * h;
            yt[i] = y[i] + k1[i] / 2;
        }
        // k2 = f(t + h/2, y + k1/2) h
        const double middle = t + h / 2, end = middle + h / 2;
        TakeYardstickTime(middle, atMiddle);
        ModelDerivatives<m>(k, atMiddle, sums, yt, trend, k2);
        for (int i = 0; i < count; ++i) {
            k2[i] = k2[i] * h;
            yt[i] = y[i] + k2[i] / 2;
        }
        // k3 = f(t + h/2, y + k2/2) h
        ModelDerivatives<m>(k, atMiddle, sums, yt, trend, k3);
        for (int i = 0; i < count; ++i) {
            k3[i] = k3[i] * h;
            yt[i] = y[i] + k3[i];
        }
        // k4 = f(t + h, y + k3) h
        TakeYardstickTime(end, start);
        ModelDerivatives<m>(k, start, sums, yt, trend, k4);
        // y(t + h) = y + (k1 + 2 k2 + 2 k3 + k4) / 6
        bool finite = true;
        for (int i = 0; i < count; ++i) {
            k4[i] = k4[i] * h;
            y[i] = y[i] + (((k1[i] + 2 * k2[i]) + 2 * k3[i]) + k4[i]) / 6;
            finite = finite && std::isfinite(y[i]);
        }
        t = end;
        ++steps;
        if (!finite) break;
        for (int e = 0; e < m; ++e) trend[e] = pRate[e];
        KeepStep(curves, y, count, t);
    }
    return steps;
}

}  // namespace

int RunHandWrittenLoop(Model& model, uint16_t timeScale, RunCurves* curves) {
    const ModelConstants& k = model.Constants;
    switch (EthnosInUse(k)) {
        case 1: return LoopOf<1>(k, timeScale, curves);
        case 2: return LoopOf<2>(k, timeScale, curves);
        case 3: return LoopOf<3>(k, timeScale, curves);
        case 4: return LoopOf<4>(k, timeScale, curves);
        case 5: return LoopOf<5>(k, timeScale, curves);
        case 6: return LoopOf<6>(k, timeScale, curves);
        case 7: return LoopOf<7>(k, timeScale, curves);
        case 8: return LoopOf<8>(k, timeScale, curves);
        default: return 0;
    }
}

int RunProgram(Model& model, uint16_t timeScale, RunCurves* curves) {
    const int m = EthnosInUse(model.Constants), count = VariableCount * m;
    double y[MaxValues];
    RunRecord run;
    CopyInitialValues(model);
    SetUpRun(model, run, timeScale, 1);
    while (RunStepDue(model, run) && TakeRunStep(model, run)) {
        if (curves == nullptr) continue;
        for (int v = 1; v <= VariableCount; ++v) {
            for (int e = 1; e <= m; ++e) y[(v - 1) * m + e - 1] = StateTable(model.State, v)[e];
        }
        KeepStep(curves, y, count, model.State.t);
    }
    return run.StepCount;
}

std::string CompareWithTheRun(const Model& model, uint16_t timeScale) {
    const int m = EthnosInUse(model.Constants);
    RunCurves run, loop, odeint;
    Model ofRun = model, ofLoop = model, ofOdeint = model;
    RunProgram(ofRun, timeScale, &run);
    RunHandWrittenLoop(ofLoop, timeScale, &loop);
    RunWithOdeint(ofOdeint, timeScale, &odeint);
    std::string difference = FirstDifference("hand-written loop", loop, run, m);
    if (difference.empty()) difference = FirstDifference("odeint", odeint, run, m);
    return difference;
}
