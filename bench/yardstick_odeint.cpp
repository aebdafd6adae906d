// The run with odeint's fixed-step runge_kutta4, on std::array of the 7 m values with
// odeint's array algebra, m fixed at compile time. Its stepper evaluates the stages and
// combines them; the model's own arithmetic is plugged in where odeint lets a user do
// so, to give the program's bits:
//  - the system returns increments (rate times h) and the stepper takes steps of 1, so
//    a stage's trial values are y + k / 2 and y + k as the run forms them;
//  - the operations combine the stages as the run does, y + (((k1 + 2 k2) + 2 k3) + k4) / 6,
//    and leave out the terms that the method weights with 0;
//  - the stage times 0, 1/2 and 1 of a step become t, t + h/2 and (t + h/2) + h/2.
#include <algorithm>
#include <array>
#include <boost/numeric/odeint.hpp>
#include <cassert>
#include <cmath>
#include <functional>

#include "model/model_data.h"
#include "yardsticks.h"

namespace {

namespace odeint = boost::numeric::odeint;

struct RunStageOperations {
    // y + a k: the trial values of stage 2 (a = 1/2)
    template <class Fac1 = double, class Fac2 = Fac1>
    struct scale_sum2 {
        const Fac2 weight;
        scale_sum2([[maybe_unused]] Fac1 one, Fac2 a) : weight(a) { assert(one == 1); }
        template <class T1, class T2, class T3>
        void operator()(T1& out, const T2& y, const T3& k) const {
            out = y + weight * k;
        }
        typedef void result_type;
    };
    // y + 0 k1 + a k2: the trial values of stage 3 (a = 1/2)
    template <class Fac1 = double, class Fac2 = Fac1, class Fac3 = Fac2>
    struct scale_sum3 {
        const Fac3 weight;
        scale_sum3([[maybe_unused]] Fac1 one, [[maybe_unused]] Fac2 zero, Fac3 a) : weight(a) {
            assert(one == 1 && zero == 0);
        }
        template <class T1, class T2, class T3, class T4>
        void operator()(T1& out, const T2& y, const T3&, const T4& k) const {
            out = y + weight * k;
        }
        typedef void result_type;
    };
    // y + 0 k1 + 0 k2 + a k3: the trial values of stage 4 (a = 1)
    template <class Fac1 = double, class Fac2 = Fac1, class Fac3 = Fac2, class Fac4 = Fac3>
    struct scale_sum4 {
        const Fac4 weight;
        scale_sum4([[maybe_unused]] Fac1 one, [[maybe_unused]] Fac2 zero1, [[maybe_unused]] Fac3 zero2, Fac4 a)
            : weight(a) {
            assert(one == 1 && zero1 == 0 && zero2 == 0);
        }
        template <class T1, class T2, class T3, class T4, class T5>
        void operator()(T1& out, const T2& y, const T3&, const T4&, const T5& k) const {
            out = y + weight * k;
        }
        typedef void result_type;
    };
    // The step's end: the weights 1/6, 1/3, 1/3, 1/6, summed as the run sums them.
    template <class Fac1 = double, class Fac2 = Fac1, class Fac3 = Fac2, class Fac4 = Fac3, class Fac5 = Fac4>
    struct scale_sum5 {
        scale_sum5([[maybe_unused]] Fac1 one, Fac2, Fac3, Fac4, Fac5) { assert(one == 1); }
        template <class T1, class T2, class T3, class T4, class T5, class T6>
        void operator()(T1& out, const T2& y, const T3& k1, const T4& k2, const T5& k3, const T6& k4) const {
            out = y + (((k1 + 2 * k2) + 2 * k3) + k4) / 6;
        }
        typedef void result_type;
    };
};

// The model as odeint's system for m ethnoses: increments at a stage time given in
// steps. The time terms are taken once for each stage time: stage 1 has those of the
// step before's end, stages 2 and 3 share the middle's.
template <int m>
struct ModelSystem {
    using Values = std::array<double, VariableCount * m>;
    const ModelConstants* constants = nullptr;
    YardstickRowSums sums;
    double h = 0;
    double stepStart = 0;                    // model time at the start of the step
    YardstickTime start, middle;             // the time terms of the step's start and middle
    bool middleDue = false;                  // stage 2 takes the middle's terms, stage 3 reuses them
    std::array<double, m> trend{}, pRate{};  // the P trends the stages see, and the P rates of stage 1

    void operator()(const Values& y, Values& k, double stageTime) {
        if (stageTime == 0) middleDue = true;
        if (stageTime == 0.5 && middleDue) {
            TakeYardstickTime(stepStart + h / 2, middle);
            middleDue = false;
        }
        if (stageTime == 1) TakeYardstickTime(middle.t + h / 2, start);
        const YardstickTime& time = stageTime == 0.5 ? middle : start;
        ModelDerivatives<m>(*constants, time, sums, y.data(), trend.data(), k.data());
        if (stageTime == 0) std::copy(k.begin(), k.begin() + m, pRate.begin());
        for (double& increment : k) increment = increment * h;
    }
};

template <int m>
int OdeintOf(const ModelConstants& constants, uint16_t timeScale, RunCurves* curves) {
    using System = ModelSystem<m>;
    using Values = typename System::Values;
    using Stepper = odeint::runge_kutta4<Values, double, Values, double, odeint::array_algebra, RunStageOperations>;
    Values y;
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) y[static_cast<size_t>((v - 1) * m + e - 1)] = InitialValues(constants, v)[e];
    }
    System system;
    system.constants = &constants;
    system.sums = YardstickRowSumsOf(constants, m);
    system.h = static_cast<double>(timeScale) / 4000;
    TakeYardstickTime(0, system.start);
    for (int e = 1; e <= m; ++e) system.trend[static_cast<size_t>(e - 1)] = constants.dP[e];
    Stepper stepper;
    int steps = 0;
    while (system.stepStart <= timeScale && steps < 4001) {
        stepper.do_step(std::ref(system), y, 0.0, 1.0);
        system.stepStart = (system.stepStart + system.h / 2) + system.h / 2;
        ++steps;
        bool finite = true;
        for (double value : y) finite = finite && std::isfinite(value);
        if (!finite) break;
        system.trend = system.pRate;
        if (curves != nullptr) {
            curves->insert(curves->end(), y.begin(), y.end());
            curves->push_back(system.stepStart);
        }
    }
    return steps;
}

}  // namespace

int RunWithOdeint(Model& model, uint16_t timeScale, RunCurves* curves) {
    const ModelConstants& constants = model.Constants;
    switch (EthnosInUse(constants)) {
        case 1: return OdeintOf<1>(constants, timeScale, curves);
        case 2: return OdeintOf<2>(constants, timeScale, curves);
        case 3: return OdeintOf<3>(constants, timeScale, curves);
        case 4: return OdeintOf<4>(constants, timeScale, curves);
        case 5: return OdeintOf<5>(constants, timeScale, curves);
        case 6: return OdeintOf<6>(constants, timeScale, curves);
        case 7: return OdeintOf<7>(constants, timeScale, curves);
        case 8: return OdeintOf<8>(constants, timeScale, curves);
        default: return 0;
    }
}
