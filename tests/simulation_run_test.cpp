// The simulation run: the Runge-Kutta step against known answers, the step count, the
// P trend, the stop on a waiting key, the run of the plot commands and the overflow stop.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "commands/command_keys.h"
#include "commands/plot_command.h"
#include "commands/program_state.h"
#include "model/model_data.h"
#include "model/model_equations.h"
#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "plot/plot_settings.h"
#include "simulation/simulation_run.h"
#include "test_support.h"

namespace {

class SimulationRunTest : public ::testing::Test, public TestProgram {
protected:
    void SetUp() override {
        ClearKeyQueue();
        DropKeyScript();
    }
    void TearDown() override {
        ClearKeyQueue();
        DropKeyScript();
    }

    void ResetModelData() { model = Model{}; }

    static void UseKeys(const char* script) {
        std::string error;
        ASSERT_TRUE(LoadKeyScript(script, error)) << error;
    }

    // A whole run without drawing or keys; returns the number of steps.
    int RunSilently(uint16_t timeScale, uint8_t selector = 1) {
        CopyInitialValues(model);
        SetUpRun(model, CurrentRun, timeScale, selector);
        while (RunStepDue(model, CurrentRun) && TakeRunStep(model, CurrentRun)) {
        }
        return CurrentRun.StepCount;
    }

    // Steps from t = 0 of a run over `timeScale` until t reaches `end`.
    double ValueAt(uint16_t timeScale, double end) {
        CopyInitialValues(model);
        SetUpRun(model, CurrentRun, timeScale, 1);
        while (State.t < end - State.h / 4) TakeRunStep(model, CurrentRun);
        EXPECT_NEAR(State.t, end, 1e-9);
        return State.P[1];
    }

    // A model that has both ethnoses and most terms at work.
    void UseBusyModel() {
        Constants.InitP = {{0.2, 0.1}};
        Constants.InitS = {{2, 1.5}};
        Constants.InitM = {{8, 6}};
        Constants.InitO = {{1, 0.8}};
        Constants.InitT = {{0.5, 0.3}};
        Constants.InitC = {{0.5, 0.3}};
        Constants.InitL = {{10, 10}};
        Constants.dP = {{1, -1}};
        Constants.KPii = Constants.KSii = Constants.KMii = {{1, 1}};
        Constants.KPm = {{0.002, 0.003}};
        Constants.KPp = {{0.005, 0.004}};
        Constants.P0 = {{0.05, 0.05}};
        Constants.KMo = {{0.001, 0.001}};
        Constants.O0 = {{3, 3}};
        Constants.KPw = {{{{0, 0.001}}, {{0.002, 0}}}};
        Constants.KOwop = {{{{0, 0.001}}, {{0.001, 0}}}};
        Constants.KCc = {{{{0, 0.001}}, {{0.002, 0}}}};
        Constants.KPt = {{{{0.0005, 0.0001}}, {{0, 0.0005}}}};
    }
};

// Only the built-in 0.005 P term: P(t) = P(0) e^(0.005 t). The fourth-order method's
// error at a fixed time falls by about 2^4 = 16 when the step is halved.
TEST_F(SimulationRunTest, ExponentialGrowthWithFourthOrderError) {
    Constants.m = 1;
    Constants.InitP[1] = 1;
    EXPECT_NEAR(ValueAt(1200, 1200) / std::exp(0.005 * 1200), 1, 1e-12);
    // Long steps (h = 10 and 5) so the truncation error stands well above the rounding.
    const double exact = std::exp(0.005 * 20000);
    const double coarse = std::fabs(ValueAt(40000, 20000) / exact - 1);
    const double fine = std::fabs(ValueAt(20000, 20000) / exact - 1);
    EXPECT_GT(coarse, 1e-7);
    EXPECT_NEAR(coarse / fine, 16, 1);
}

// The first step, worked out by hand for P' = 0.005 P + 0.001 t (ethnos 1) and
// P' = 0.005 P + 0.01 (ethnos 2): the rates see t, t + h/2 twice, and t + h.
TEST_F(SimulationRunTest, FirstStepByHand) {
    Constants.InitP = {{1, 2}};
    Constants.KPii = {{1, 1}};
    CopyInitialValues(model);
    SetUpRun(model, CurrentRun, 1200, 2);
    ASSERT_TRUE(TakeRunStep(model, CurrentRun));
    const double h = 0.3;
    const double k1 = (1 * 0.005 + 1 * (0.001 * 0)) * h;
    const double k2 = ((1 + k1 / 2) * 0.005 + 1 * (0.001 * 0.15)) * h;
    const double k3 = ((1 + k2 / 2) * 0.005 + 1 * (0.001 * 0.15)) * h;
    const double k4 = ((1 + k3) * 0.005 + 1 * (0.001 * 0.3)) * h;
    EXPECT_EQ(State.P[1], 1 + (((k1 + 2 * k2) + 2 * k3) + k4) / 6);
    const double j1 = (2 * 0.005 + 0.01) * h;
    const double j2 = ((2 + j1 / 2) * 0.005 + 0.01) * h;
    const double j3 = ((2 + j2 / 2) * 0.005 + 0.01) * h;
    const double j4 = ((2 + j3) * 0.005 + 0.01) * h;
    EXPECT_EQ(State.P[2], 2 + (((j1 + 2 * j2) + 2 * j3) + j4) / 6);
    EXPECT_EQ(CurrentRun.PlotValues[1], State.P[2]);  // the selected ethnos
    EXPECT_EQ(State.t, 0.15 + 0.15);
    EXPECT_EQ(State.PRate[1], 0.005);
    EXPECT_EQ(State.PTrend[2], 2 * 0.005 + 0.01);
}

// Time advances by two additions of h / 2 a step, and the step count follows from the
// rounding of those additions: 4000 steps, or one more.
TEST_F(SimulationRunTest, FourThousandStepsOrOneMoreForEverySpan) {
    Constants.m = 0;  // no ethnos: only the time stepping
    int oneMore = 0;
    for (int timeScale = 1; timeScale <= 65535; timeScale += timeScale < 100 ? 1 : 997) {
        const double h = timeScale / 4000.0;
        double t = 0;
        int expectedSteps = 0;
        while (t <= timeScale) {
            t = t + h / 2;
            t = t + h / 2;
            ++expectedSteps;
        }
        const int steps = RunSilently(static_cast<uint16_t>(timeScale));
        ASSERT_EQ(steps, expectedSteps) << timeScale;
        ASSERT_EQ(State.t, t) << timeScale;
        ASSERT_TRUE(steps == 4000 || steps == 4001) << timeScale;
        oneMore += steps == 4001;
    }
    EXPECT_GT(oneMore, 0);  // both cases occur
}

// A span of 0 gives h = 0, so t never passes it; the run still ends after 4001 steps.
TEST_F(SimulationRunTest, ZeroSpanEnds) {
    Constants.InitP = {{1, 2}};
    EXPECT_EQ(RunSilently(0), MaxRunSteps);
    EXPECT_EQ(State.t, 0);
    EXPECT_EQ(State.P[2], 2);
}

// The trend the rates see is dP in the first step, then RateP from the start of the
// step before: with dP < 0 the M to P conversion waits one step.
TEST_F(SimulationRunTest, TrendComesFromDpThenFromTheStepBefore) {
    Constants.m = 1;
    Constants.KPm[1] = 1;
    Constants.InitM[1] = 1;
    for (double dP : {-1.0, 1.0}) {
        Constants.dP[1] = dP;
        CopyInitialValues(model);
        SetUpRun(model, CurrentRun, 1200, 1);
        ASSERT_TRUE(TakeRunStep(model, CurrentRun));
        EXPECT_EQ(State.P[1] == 0, dP < 0) << dP;
        EXPECT_EQ(State.PTrend[1], dP < 0 ? 0 : 1) << dP;  // RateP at t = 0: 0 falling, KPm M rising
        ASSERT_TRUE(TakeRunStep(model, CurrentRun));
        EXPECT_GT(State.P[1], 0) << dP;
    }
}

TEST_F(SimulationRunTest, EthnosesAboveMKeepTheirInitialValues) {
    Constants.m = 1;
    Constants.InitP = {{1, 2, 3}};
    State.P = {{9, 9, 9, 9}};
    RunSilently(1200, 2);
    EXPECT_GT(State.P[1], 400);
    EXPECT_EQ(State.P[2], 2);
    EXPECT_EQ(State.P[4], 0);  // copied from its initial value as well
    EXPECT_EQ(CurrentRun.PlotValues[1], 2);

    Constants.m = 0;  // time runs through every step, nothing changes
    EXPECT_GE(RunSilently(1200), 4000);
    EXPECT_EQ(State.P[1], 1);
}

TEST_F(SimulationRunTest, AllEightEthnosesAreIntegrated) {
    Constants.m = 8;
    for (int e = 1; e <= 8; ++e) Constants.InitP[e] = 1;
    Constants.KPii = {{0, 5}};  // ethnos 2 gets the only start impulse
    RunSilently(1200, 8);
    EXPECT_EQ(State.P[8], State.P[3]);
    EXPECT_NEAR(State.P[8], std::exp(0.005 * State.t), 1e-9 * State.P[8]);
    EXPECT_GT(State.P[2], State.P[8]);
    EXPECT_EQ(CurrentRun.PlotValues[1], State.P[8]);
}

// The plot commands run over the time span of the settings, and every run starts
// afresh: two runs, and a run without the command wait, end in exactly the same state.
TEST_F(SimulationRunTest, PlotCommandsRunTheSpanOfTheSettingsAndTwoRunsAreIdentical) {
    UseBusyModel();
    UseKeys("F5 F6");
    Settings.TimeScale = 600;
    EXPECT_EQ(RunAndPlot(program, 70, 2), CommandLegend);
    EXPECT_EQ(State.h, 600.0 / 4000);
    ASSERT_TRUE(CurrentRun.StepCount == 4000 || CurrentRun.StepCount == 4001) << CurrentRun.StepCount;
    EXPECT_GT(State.t, 600);
    EXPECT_EQ(CurrentRun.EthnosSelector, 2);
    EXPECT_EQ(CurrentRun.PlotValues[1], State.P[2]);

    // Every variable of both ethnoses at the end, and the time and steps it took.
    RunTable end;
    for (int v = 1; v <= VariableCount; ++v) end[v] = StateTable(State, v);
    const double endTime = State.t;
    const int steps = CurrentRun.StepCount;
    auto expectSameEnd = [&](const char* which) {
        EXPECT_EQ(State.t, endTime) << which;
        EXPECT_EQ(CurrentRun.StepCount, steps) << which;
        for (int v = 1; v <= VariableCount; ++v) {
            for (int e = 1; e <= 2; ++e) EXPECT_EQ(StateTable(State, v)[e], end[v][e]) << which << " " << v << " " << e;
        }
    };
    EXPECT_EQ(RunAndPlot(program, 70, 2), CommandYScale);
    expectSameEnd("second run");
    RunSilently(600, 2);
    expectSameEnd("run without the command wait");
}

// One step as the algorithm is written: the rate table on the working state, the
// trial values of each stage stored in the state before its rates are taken.
void StepThroughTheRateTable(Model& model) {
    ModelState& State = model.State;
    const int m = EthnosInUse(model.Constants);
    const double h = State.h;
    RunTable start, k1, k2, k3, k4;
    for (int e = 1; e <= m; ++e) State.PRate[e] = RateP(model, static_cast<uint8_t>(e));
    for (int v = 1; v <= VariableCount; ++v) start[v] = StateTable(State, v);
    auto stage = [&](RunTable& k) {
        for (int v = 1; v <= VariableCount; ++v) {
            for (int e = 1; e <= m; ++e) k[v][e] = RateTable[v](model, static_cast<uint8_t>(e)) * h;
        }
    };
    auto trial = [&](const RunTable& k, double divisor) {
        for (int v = 1; v <= VariableCount; ++v) {
            for (int e = 1; e <= m; ++e) StateTable(State, v)[e] = start[v][e] + k[v][e] / divisor;
        }
    };
    stage(k1);
    State.t = State.t + h / 2;
    trial(k1, 2);
    stage(k2);
    trial(k2, 2);
    stage(k3);
    State.t = State.t + h / 2;
    trial(k3, 1);
    stage(k4);
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= m; ++e) {
            StateTable(State, v)[e] = start[v][e] + (((k1[v][e] + 2 * k2[v][e]) + 2 * k3[v][e]) + k4[v][e]) / 6;
        }
    }
    for (int e = 1; e <= m; ++e) State.PTrend[e] = State.PRate[e];
}

// The bits of every variable of ethnoses 1..m, t and the P trends, after every step.
std::vector<uint64_t> WholeRun(Model& model, RunRecord& run, bool throughTheRateTable) {
    const ModelState& State = model.State;
    const int m = EthnosInUse(model.Constants);
    std::vector<uint64_t> bits;
    CopyInitialValues(model);
    SetUpRun(model, run, 1200, 1);
    while (RunStepDue(model, run)) {
        if (throughTheRateTable) {
            StepThroughTheRateTable(model);
            ++run.StepCount;
        } else {
            EXPECT_TRUE(TakeRunStep(model, run));
        }
        bits.push_back(std::bit_cast<uint64_t>(State.t));
        for (int e = 1; e <= m; ++e) {
            for (int v = 1; v <= VariableCount; ++v) bits.push_back(std::bit_cast<uint64_t>(StateTable(State, v)[e]));
            bits.push_back(std::bit_cast<uint64_t>(State.PTrend[e]));
        }
    }
    return bits;
}

// The run takes its row sums once, its time terms once for each stage time and all seven
// rates of an ethnos in one pass; over whole runs with every term at work (signs mixed,
// contacts on and off, t past 600, trends rising and falling) it gives the bits of the
// algorithm taken literally.
TEST_F(SimulationRunTest, WholeRunsGiveTheBitsOfTheRateTableStepByStep) {
    for (int m : {1, 2, 3, 8}) {
        ResetModelData();
        Constants.m = static_cast<uint8_t>(m);
        double seed = 0.41;
        auto next = [&seed] { return seed = std::fmod(seed * 11.3 + 0.217, 1.0); };
        auto small = [&next] { return (next() - 0.2) * 0.006; };  // a fifth of them negative
        for (EthnosVector* v : {&Constants.KPii, &Constants.KPm,  &Constants.KPsp, &Constants.KPsm, &Constants.KPo,
                                &Constants.KPe,  &Constants.KPp,  &Constants.KPl,  &Constants.KPc,  &Constants.KSii,
                                &Constants.KMii, &Constants.KMo,  &Constants.KMl,  &Constants.KOm,  &Constants.KOt1,
                                &Constants.KOt2, &Constants.KOc1, &Constants.KOc2, &Constants.KLo,  &Constants.KLc}) {
            for (int e = 1; e <= m; ++e) (*v)[e] = small();
        }
        for (EthnosMatrix* k : {&Constants.KPw, &Constants.KPt, &Constants.KSw, &Constants.KMt, &Constants.KMc,
                                &Constants.KMw, &Constants.KOwop, &Constants.KOwom, &Constants.KCc}) {
            for (int r = 1; r <= m; ++r)
                for (int c = 1; c <= m; ++c) (*k)[r][c] = small() / 2;
        }
        for (int e = 1; e <= m; ++e) {
            Constants.InitP[e] = 0.1 + next() * 0.2;
            Constants.InitS[e] = 1 + next() * 2;
            Constants.InitM[e] = 5 + next() * 10;
            Constants.InitO[e] = 0.3 + next();
            Constants.InitT[e] = 0.1 + next() * 0.4;
            Constants.InitC[e] = 0.1 + next() * 0.4;
            Constants.InitL[e] = 5 + next() * 5;
            Constants.dP[e] = e % 2 == 0 ? -1 : 1;
            Constants.P0[e] = 0.05;
            Constants.O0[e] = 1;
            Constants.O1[e] = 0.5;
        }
        const std::vector<uint64_t> literal = WholeRun(model, CurrentRun, true);
        const std::vector<uint64_t> run = WholeRun(model, CurrentRun, false);
        ASSERT_EQ(run.size(), literal.size()) << m;
        for (size_t i = 0; i < run.size(); ++i) ASSERT_EQ(run[i], literal[i]) << "m " << m << ", value " << i;
        EXPECT_FALSE(CurrentRun.Overflowed) << m;
    }
}

// A key waiting stops the run before the next step and stays queued for the command
// wait: Esc gives the command before, a function key its command, any other key is
// passed over there.
TEST_F(SimulationRunTest, WaitingKeyStopsTheRunAndAnswersTheCommandWait) {
    UseBusyModel();
    struct Case {
        const char* keys;
        int steps;
        uint8_t command;
    };
    const Case cases[] = {{"after:10 F3", 10, 23}, {"after:0 Esc", 0, 26}, {"after:5 x F10", 5, 30}};
    for (const Case& c : cases) {
        UseKeys(c.keys);
        Commands.PreviousCommand = CommandYScale;
        EXPECT_EQ(RunAndPlot(program, 70, 1), c.command) << c.keys;
        EXPECT_EQ(CurrentRun.StepCount, c.steps) << c.keys;
        EXPECT_FALSE(KeyQueued()) << c.keys;
    }
}

// A value that leaves the real range stops the run at that step; the plotted values stay
// those of the step before, and the run keeps the time for the plot to show.
TEST_F(SimulationRunTest, OverflowStopsTheRun) {
    Constants.m = 1;
    Constants.InitP[1] = 1;
    Constants.KPt[1][1] = -1;  // P' = 1.005 P
    UseKeys("F2");
    EXPECT_EQ(RunAndPlot(program, 70, 1), CommandFirstPlot);
    EXPECT_TRUE(CurrentRun.Overflowed);
    EXPECT_EQ(CurrentRun.OverflowTime, State.t);
    EXPECT_NEAR(CurrentRun.OverflowTime, std::log(std::numeric_limits<double>::max()) / 1.005, 0.5);
    EXPECT_TRUE(std::isfinite(CurrentRun.PlotValues[1]));
    EXPECT_FALSE(std::isfinite(State.P[1]));

    RunSilently(1200);  // the next run starts clean
    EXPECT_TRUE(CurrentRun.Overflowed);
    Constants.KPt[1][1] = 0;
    RunSilently(1200);
    EXPECT_FALSE(CurrentRun.Overflowed);
}

}  // namespace
