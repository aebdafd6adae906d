// Runs in vector lanes: every width the processor offers, and the portable lane vector
// without target attributes, against the run's own step to the last bit, for 1, 2, 3 and
// 8 ethnoses, in full and partly filled groups, with runs that overflow in some lanes at
// different steps and runs that go on to the end; and a sweep of the program with the
// lanes and with ETHNOSIM_LANES=scalar, byte for byte. Then one run with its ethnoses
// in the lanes of each width, every value of every step against the scalar step's, and
// a --csv run with each ETHNOSIM_LANES, byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "batch/csv_rows.h"
#include "model/model_data.h"
#include "simulation/ethnos_lanes.h"
#include "simulation/lane_run.h"
#include "simulation/simulation_run.h"
#include "simulation/simulation_run_internal.h"
#include "test_support.h"

namespace {

constexpr uint16_t TestTimeScale = 1200;

// m ethnoses with every constant non-zero, no gate shut for good; `run` varies a few
// constants, and every third run has a P that grows without bound (an overflow, at a
// step that differs from run to run).
Model BusyModel(int m, int run) {
    Model model;
    ModelConstants& K = model.Constants;
    K.m = static_cast<uint8_t>(m);
    double value = 0.0003;
    auto next = [&value] { return value = value * 1.37 > 0.004 ? 0.0003 : value * 1.37; };
    for (EthnosVector* v : {&K.KPii, &K.KPm, &K.KPsp, &K.KPsm, &K.KPo,  &K.KPe,  &K.KPp,  &K.KPl,  &K.KPc, &K.KSii,
                            &K.KMii, &K.KMo, &K.KMl,  &K.KOm,  &K.KOt1, &K.KOt2, &K.KOc1, &K.KOc2, &K.KLo, &K.KLc}) {
        for (int e = 1; e <= m; ++e) (*v)[e] = next();
    }
    for (EthnosMatrix* k : {&K.KPw, &K.KPt, &K.KSw, &K.KMt, &K.KMc, &K.KMw, &K.KOwop, &K.KOwom, &K.KCc}) {
        for (int r = 1; r <= m; ++r)
            for (int c = 1; c <= m; ++c) (*k)[r][c] = next();
    }
    for (int e = 1; e <= m; ++e) {
        K.KPii[e] = K.KSii[e] = K.KMii[e] = 1;
        K.P0[e] = 0.05;
        K.O0[e] = 3;
        K.O1[e] = 2;
        K.InitP[e] = 0.2 - 0.01 * e;
        K.InitS[e] = 2 - 0.05 * e;
        K.InitM[e] = 8 - 0.2 * e;
        K.InitO[e] = 1 - 0.02 * e;
        K.InitT[e] = 0.5 - 0.02 * e;
        K.InitC[e] = 0.5 - 0.01 * e;
        K.InitL[e] = 10;
        K.dP[e] = e % 2 == 0 ? -1 : 1;
    }
    K.KPm[1] = K.KPm[1] * (1 + 0.1 * run);
    K.KOwop[1][m] = K.KOwop[1][m] + 0.001 * run;
    K.Nn = 0.001;
    K.n0 = 1;
    if (run % 3 == 1) K.KPp[1] = -0.5 - 0.2 * run;
    return model;
}

// The bits of t and of every value of ethnoses 1..m.
std::vector<uint64_t> StateBits(const Model& model) {
    std::vector<uint64_t> bits = {std::bit_cast<uint64_t>(model.State.t)};
    for (int v = 1; v <= VariableCount; ++v) {
        for (int e = 1; e <= EthnosInUse(model.Constants); ++e) {
            bits.push_back(std::bit_cast<uint64_t>(StateTable(model.State, v)[e]));
        }
    }
    return bits;
}

struct RunBits {
    std::vector<std::vector<uint64_t>> rows;  // the state at t = 0 and after each step it kept
    RunEnd end;
};

// The run's own step, every step's state until the run ends or overflows.
RunBits ScalarRun(Model model) {
    RunBits bits;
    RunRecord run;
    CopyInitialValues(model);
    SetUpRunInLanes(LaneKind::Scalar, model, run, TestTimeScale, 1);
    bits.rows.push_back(StateBits(model));
    while (RunStepDue(model, run) && TakeRunStep(model, run)) bits.rows.push_back(StateBits(model));
    bits.end = {run.Overflowed, run.OverflowTime};
    return bits;
}

std::vector<LaneKind> OfferedKinds() {
    std::vector<LaneKind> kinds;
    for (LaneKind kind : {LaneKind::Scalar, LaneKind::Portable, LaneKind::Avx2, LaneKind::Avx512}) {
        if (LaneKindOffered(kind)) kinds.push_back(kind);
    }
    return kinds;
}

TEST(LaneRunTest, EveryLaneIsItsRunToTheLastBitWithOverflowsInSomeLanes) {
    for (LaneKind kind : OfferedKinds()) {
        const int width = LaneCount(kind);
        for (int m : {1, 2, 3, 8}) {
            // A full group, and one with fewer runs than lanes.
            for (int runs : {width, (width + 1) / 2}) {
                SCOPED_TRACE(std::string(LaneKindName(kind)) + ", m = " + std::to_string(m) + ", " +
                             std::to_string(runs) + " runs");
                std::vector<Model> models;
                for (int run = 0; run < runs; ++run) models.push_back(BusyModel(m, run));
                std::vector<RunBits> lanes(models.size());
                std::vector<RunEnd> ends(models.size());
                RunLaneGroup(
                    kind, models, TestTimeScale, 1,
                    [&](int lane, const Model& model) { lanes[lane].rows.push_back(StateBits(model)); }, ends);
                int overflowed = 0;
                for (int run = 0; run < runs; ++run) {
                    const RunBits expected = ScalarRun(BusyModel(m, run));
                    EXPECT_EQ(ends[run].overflowed, expected.end.overflowed) << "run " << run;
                    EXPECT_EQ(std::bit_cast<uint64_t>(ends[run].overflowTime),
                              std::bit_cast<uint64_t>(expected.end.overflowTime))
                        << "run " << run;
                    ASSERT_EQ(lanes[run].rows.size(), expected.rows.size()) << "run " << run;
                    for (size_t step = 0; step < expected.rows.size(); ++step) {
                        ASSERT_EQ(lanes[run].rows[step], expected.rows[step]) << "run " << run << ", step " << step;
                    }
                    overflowed += expected.end.overflowed ? 1 : 0;
                }
                // Lanes that overflow beside lanes that go on to the end.
                if (runs > 2) {
                    EXPECT_GT(overflowed, 0);
                }
                EXPECT_LT(overflowed, runs);
            }
        }
    }
}

TEST(LaneRunTest, RowsOfEveryNthStepAreTheRowsOfTheRunsText) {
    for (LaneKind kind : OfferedKinds()) {
        const int width = LaneCount(kind);
        for (int m : {2, 8}) {
            for (uint32_t every : {1u, 7u, 4000u}) {
                SCOPED_TRACE(std::string(LaneKindName(kind)) + ", m = " + std::to_string(m) + ", every " +
                             std::to_string(every));
                std::vector<Model> models;
                for (int run = 0; run < width; ++run) models.push_back(BusyModel(m, run));
                std::vector<CsvText> texts(models.size());
                std::vector<RunEnd> ends(models.size());
                RunLaneGroup(
                    kind, models, TestTimeScale, every,
                    [&](int lane, const Model& model) { AppendModelRow(texts[lane], model, "R,"); }, ends);
                for (int run = 0; run < width; ++run) {
                    Model alone = BusyModel(m, run);
                    CsvText expected;
                    const RunEnd end = AppendRunRows(expected, alone, TestTimeScale, every, "R,");
                    EXPECT_EQ(ends[run].overflowed, end.overflowed) << "run " << run;
                    EXPECT_EQ(std::string(texts[run].room.data(), texts[run].size),
                              std::string(expected.room.data(), expected.size))
                        << "run " << run;
                }
            }
        }
    }
}

// The rows of a group's lanes, each as the bits of its t and its values of ethnoses 1..m.
struct GroupRows {
    std::vector<std::vector<std::vector<uint64_t>>> lanes;
    LaneRowsTaker Taker(int m) {
        return [this, m](const LaneRows& rows) {
            for (size_t lane = 0; lane < lanes.size(); ++lane) {
                if ((rows.lanes >> lane & 1u) == 0) continue;
                std::vector<uint64_t> bits = {std::bit_cast<uint64_t>(rows.t)};
                for (int v = 1; v <= VariableCount; ++v) {
                    for (int e = 1; e <= m; ++e) {
                        bits.push_back(std::bit_cast<uint64_t>(LaneValue(rows, v, e, static_cast<int>(lane))));
                    }
                }
                lanes[lane].push_back(bits);
            }
        };
    }
};

TEST(LaneRunTest, GroupsMadeInStretchesInOneRoomAreTheGroupsMadeAtOnce) {
    for (LaneKind kind : OfferedKinds()) {
        const int width = LaneCount(kind);
        for (int m : {2, 8}) {
            for (int stretch : {1, 37, 1500}) {
                SCOPED_TRACE(std::string(LaneKindName(kind)) + ", m = " + std::to_string(m) + ", stretches of " +
                             std::to_string(stretch));
                // Two groups, the second part full, taking turns in one room as a worker's do.
                std::vector<Model> models[2];
                for (int run = 0; run < width + (width + 1) / 2; ++run) {
                    models[run < width ? 0 : 1].push_back(BusyModel(m, run));
                }
                LaneRoomHandle room = MakeLaneRoom(kind);
                LaneGroupKept kept[2];
                GroupRows rows[2];
                for (int group = 0; group < 2; ++group) {
                    rows[group].lanes.resize(models[group].size());
                    StartLaneGroup(*room, models[group], TestTimeScale, kept[group], rows[group].Taker(m));
                }
                bool going[2] = {true, true};
                for (int lastStep = stretch; going[0] || going[1]; lastStep += stretch) {
                    for (int group = 0; group < 2; ++group) {
                        if (!going[group]) continue;
                        going[group] = StepLaneGroupUntil(*room, models[group], TestTimeScale, 7, lastStep, kept[group],
                                                          rows[group].Taker(m));
                        EXPECT_LE(kept[group].stepCount, lastStep);
                    }
                }
                for (int group = 0; group < 2; ++group) {
                    std::vector<Model> alone = models[group];
                    std::vector<RunEnd> ends(alone.size());
                    GroupRows expected;
                    expected.lanes.resize(alone.size());
                    RunLaneGroup(
                        kind, alone, TestTimeScale, 7,
                        [&](int lane, const Model& model) {
                            expected.lanes[static_cast<size_t>(lane)].push_back(StateBits(model));
                        },
                        ends);
                    for (size_t lane = 0; lane < alone.size(); ++lane) {
                        EXPECT_EQ(kept[group].ends[lane].overflowed, ends[lane].overflowed) << "lane " << lane;
                        EXPECT_EQ(kept[group].ends[lane].overflowTime, ends[lane].overflowTime) << "lane " << lane;
                        EXPECT_TRUE(rows[group].lanes[lane] == expected.lanes[lane])
                            << "group " << group << ", lane " << lane;
                    }
                }
            }
        }
    }
}

TEST(LaneRunTest, TheLanesVariableNamesAWidthTheProcessorOffers) {
    LaneKind kind = LaneKind::Portable;
    std::string error;
    ASSERT_TRUE(LaneKindFromText(nullptr, kind, error));
    EXPECT_EQ(kind, WidestLaneKind());
    ASSERT_TRUE(LaneKindFromText("scalar", kind, error));
    EXPECT_EQ(kind, LaneKind::Scalar);
    ASSERT_TRUE(LaneKindFromText("portable", kind, error));
    EXPECT_EQ(kind, LaneKind::Portable);
    EXPECT_FALSE(LaneKindFromText("avx1024", kind, error));
    EXPECT_NE(error.find("avx1024"), std::string::npos);
    for (LaneKind wide : {LaneKind::Avx2, LaneKind::Avx512}) {
        error.clear();
        EXPECT_EQ(LaneKindFromText(LaneKindName(wide), kind, error), LaneKindOffered(wide));
        EXPECT_EQ(error.empty(), LaneKindOffered(wide));
    }
}

TEST(LaneRunTest, ASweepWritesTheSameBytesInLanesAsWithTheScalarStep) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    // 33 runs: groups of 8 or 4 and a last one part full; runs 1 to 10 overflow, at
    // different times, beside runs that go on.
    const std::string sweep = "--csv - --every 9 --sweep 'KPp[1]=-30:0:11' --sweep 'KPo[1]=-1:1:3'";
    const ProgramResult scalar = RunEthnosim(scratch.path, sweep, "env ETHNOSIM_LANES=scalar");
    EXPECT_EQ(scalar.status, 1);
    EXPECT_NE(scalar.errors.find("Overflow at t = "), std::string::npos);
    EXPECT_NE(scalar.output.find("\n33,"), std::string::npos);
    std::vector<std::string> launchers = {"env -u ETHNOSIM_LANES", "env ETHNOSIM_LANES=portable"};
    for (LaneKind kind : {LaneKind::Avx2, LaneKind::Avx512}) {
        if (LaneKindOffered(kind)) launchers.push_back(std::string("env ETHNOSIM_LANES=") + LaneKindName(kind));
    }
    for (const std::string& launcher : launchers) {
        const ProgramResult lanes = RunEthnosim(scratch.path, sweep, launcher);
        EXPECT_EQ(lanes.status, scalar.status) << launcher;
        EXPECT_EQ(lanes.errors, scalar.errors) << launcher;
        EXPECT_TRUE(lanes.output == scalar.output) << launcher;
    }
    const ProgramResult unknown = RunEthnosim(scratch.path, sweep, "env ETHNOSIM_LANES=wide");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.output.find("\n1,"), std::string::npos);  // the header, and no run
    EXPECT_NE(unknown.errors.find("ETHNOSIM_LANES"), std::string::npos);
}

// [SECTION] one run with its ethnoses in lanes

// m ethnoses with random constants of both signs (some gates shut, some open, values
// that reach 0 and cross it), seeded by `seed`; some of them overflow.
Model RandomModel(int m, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> small(-0.004, 0.006), start(0, 3);
    Model model;
    ModelConstants& K = model.Constants;
    K.m = static_cast<uint8_t>(m);
    for (EthnosVector* v : {&K.KPii, &K.KPm, &K.KPsp, &K.KPsm, &K.KPo,  &K.KPe,  &K.KPp,  &K.KPl,  &K.KPc, &K.KSii,
                            &K.KMii, &K.KMo, &K.KMl,  &K.KOm,  &K.KOt1, &K.KOt2, &K.KOc1, &K.KOc2, &K.KLo, &K.KLc}) {
        for (int e = 1; e <= MaxEthnoses; ++e) (*v)[e] = small(random);
    }
    for (EthnosMatrix* k : {&K.KPw, &K.KPt, &K.KSw, &K.KMt, &K.KMc, &K.KMw, &K.KOwop, &K.KOwom, &K.KCc}) {
        for (int r = 1; r <= MaxEthnoses; ++r)
            for (int c = 1; c <= MaxEthnoses; ++c) (*k)[r][c] = small(random);
    }
    for (EthnosVector* v :
         {&K.InitP, &K.InitS, &K.InitM, &K.InitO, &K.InitT, &K.InitC, &K.InitL, &K.P0, &K.O0, &K.O1}) {
        for (int e = 1; e <= MaxEthnoses; ++e) (*v)[e] = start(random);
    }
    for (int e = 1; e <= MaxEthnoses; ++e) K.dP[e] = small(random);
    // Ethnoses beyond m hold values of their own, which no run of m may read or change.
    K.InitP[m % MaxEthnoses + 1] = -0.0;
    return model;
}

// RandomModel with ethnos m the twin of ethnos m - 1 (m >= 4: neither takes a start
// impulse): the same constants and start, and the same between them both ways, so that the
// two stay equal at every step and every gate between them (M, P, O, T at least equal) is a tie.
Model TwinModel(int m, unsigned seed) {
    Model model = RandomModel(m, seed);
    ModelConstants& K = model.Constants;
    const int a = m - 1, b = m;
    for (EthnosVector* v :
         {&K.KPii,  &K.KPm,   &K.KPsp,  &K.KPsm,  &K.KPo,   &K.KPe,  &K.KPp,  &K.KPl, &K.KPc, &K.KSii,  &K.KMii,
          &K.KMo,   &K.KMl,   &K.KOm,   &K.KOt1,  &K.KOt2,  &K.KOc1, &K.KOc2, &K.KLo, &K.KLc, &K.InitP, &K.InitS,
          &K.InitM, &K.InitO, &K.InitT, &K.InitC, &K.InitL, &K.P0,   &K.O0,   &K.O1,  &K.dP}) {
        (*v)[b] = (*v)[a];
    }
    for (EthnosMatrix* k : {&K.KPw, &K.KPt, &K.KSw, &K.KMt, &K.KMc, &K.KMw, &K.KOwop, &K.KOwom, &K.KCc}) {
        for (int j = 1; j <= MaxEthnoses; ++j) (*k)[b][j] = (*k)[a][j];
        for (int j = 1; j <= MaxEthnoses; ++j) (*k)[j][b] = (*k)[j][a];
    }
    return model;
}

// The bits of every value a step leaves: the state of every ethnos 1..8 (beyond m
// included), PRate, PTrend, the plotted values, the record's counters and, after an
// overflow, the state the overflowing step started from.
std::vector<uint64_t> StepBits(const Model& model, const RunRecord& run) {
    std::vector<uint64_t> bits = {std::bit_cast<uint64_t>(model.State.t), static_cast<uint64_t>(run.StepCount),
                                  run.Overflowed ? 1u : 0u, std::bit_cast<uint64_t>(run.OverflowTime)};
    for (int e = 1; e <= MaxEthnoses; ++e) {
        for (int v = 1; v <= VariableCount; ++v) bits.push_back(std::bit_cast<uint64_t>(StateTable(model.State, v)[e]));
        bits.push_back(std::bit_cast<uint64_t>(model.State.PRate[e]));
        bits.push_back(std::bit_cast<uint64_t>(model.State.PTrend[e]));
    }
    for (int v = 1; v <= VariableCount; ++v) bits.push_back(std::bit_cast<uint64_t>(run.PlotValues[v]));
    if (run.Overflowed) {
        for (int v = 1; v <= VariableCount; ++v) {
            for (int e = 1; e <= EthnosInUse(model.Constants); ++e) {
                bits.push_back(std::bit_cast<uint64_t>(run.Tables.StepStartState[v][e]));
            }
        }
    }
    return bits;
}

// A whole run of `model` over `span`, its step that of `step` (null: the scalar step),
// every step's bits.
std::vector<std::vector<uint64_t>> RunSteps(Model model, uint16_t span, EthnosLanesStep step) {
    RunRecord run;
    CopyInitialValues(model);
    SetUpRunInLanes(LaneKind::Scalar, model, run, span, static_cast<uint8_t>(EthnosInUse(model.Constants)));
    run.LanesStep = step;
    LoadEthnosLanesConstants(model.Constants, EthnosInUse(model.Constants), run.LanesConstants);
    std::vector<std::vector<uint64_t>> steps = {StepBits(model, run)};
    while (RunStepDue(model, run)) {
        const bool real = TakeRunStep(model, run);
        steps.push_back(StepBits(model, run));
        if (!real) break;
    }
    return steps;
}

TEST(EthnosLanesTest, EveryValueOfEveryStepIsTheScalarStepsInEveryWidth) {
    struct Case {
        std::string name;
        Model model;
        uint16_t span;
    };
    std::vector<Case> cases = {
        {"the bundled model", ModelOfSourceFile("data/New_Mod.cf"), 1200},
        {"four ethnoses", ModelOfSourceFile("data/examples/four-ethnoses/New_Mod.cf"), 1200},
        {"four ethnoses, span 1", ModelOfSourceFile("data/examples/four-ethnoses/New_Mod.cf"), 1},
        {"four ethnoses, span 65535", ModelOfSourceFile("data/examples/four-ethnoses/New_Mod.cf"), 65535},
    };
    for (int m = 1; m <= MaxEthnoses; ++m) {
        cases.push_back({"busy, m = " + std::to_string(m), BusyModel(m, 0), 1200});
        cases.push_back({"busy and overflowing, m = " + std::to_string(m), BusyModel(m, 1), 1200});
        for (unsigned seed : {1u, 2u}) {
            cases.push_back({"random, m = " + std::to_string(m) + ", seed " + std::to_string(seed),
                             RandomModel(m, seed), static_cast<uint16_t>(seed == 1 ? 1200 : 65535)});
        }
        if (m >= 4) cases.push_back({"twins, m = " + std::to_string(m), TwinModel(m, 3), 1200});
    }
    std::vector<std::pair<LaneKind, EthnosLanesStep (*)(int)>> kinds = {
        {LaneKind::Portable, PortableEthnosLanesStepOf}};
    if (LaneKindOffered(LaneKind::Avx2)) kinds.push_back({LaneKind::Avx2, Avx2EthnosLanesStepOf});
    if (LaneKindOffered(LaneKind::Avx512)) kinds.push_back({LaneKind::Avx512, Avx512EthnosLanesStepOf});
    int overflowed = 0;
    for (const Case& c : cases) {
        const std::vector<std::vector<uint64_t>> scalar = RunSteps(c.model, c.span, nullptr);
        overflowed += scalar.back()[2] != 0 ? 1 : 0;
        for (const auto& [kind, stepOf] : kinds) {
            SCOPED_TRACE(c.name + ", " + LaneKindName(kind));
            const EthnosLanesStep step = stepOf(c.model.Constants.m);
            if (step == nullptr) continue;  // no layout of this kind for this m (the portable one beyond m = 2)
            const std::vector<std::vector<uint64_t>> lanes = RunSteps(c.model, c.span, step);
            ASSERT_EQ(lanes.size(), scalar.size());
            for (size_t step = 0; step < scalar.size(); ++step) ASSERT_EQ(lanes[step], scalar[step]) << "step " << step;
        }
    }
    // Runs that overflow beside runs that go on to the end.
    EXPECT_GT(overflowed, 8);
    EXPECT_LT(overflowed, static_cast<int>(cases.size()) - 8);
}

TEST(EthnosLanesTest, ACsvRunWritesTheSameBytesWithEveryLanesVariable) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/examples/four-ethnoses/New_Mod.cf"));
    const ProgramResult scalar = RunEthnosim(scratch.path, "--csv -", "env ETHNOSIM_LANES=scalar");
    ASSERT_EQ(scalar.status, 0) << scalar.errors;
    std::vector<std::string> launchers = {"env -u ETHNOSIM_LANES", "env ETHNOSIM_LANES=portable"};
    for (LaneKind kind : {LaneKind::Avx2, LaneKind::Avx512}) {
        if (LaneKindOffered(kind)) launchers.push_back(std::string("env ETHNOSIM_LANES=") + LaneKindName(kind));
    }
    for (const std::string& launcher : launchers) {
        const ProgramResult lanes = RunEthnosim(scratch.path, "--csv -", launcher);
        EXPECT_EQ(lanes.status, 0) << launcher;
        EXPECT_TRUE(lanes.output == scalar.output) << launcher;
    }
}

TEST(EthnosLanesTest, ARunTakesTheLanesOfItsKindWhereTheyAreFaster) {
    Model model = ModelOfSourceFile("data/examples/four-ethnoses/New_Mod.cf");
    RunRecord run;
    SetUpRunInLanes(LaneKind::Avx2, model, run, 1200, 1);
    EXPECT_EQ(run.LanesStep, EthnosLanesStepOf(LaneKind::Avx2, 4));
    SetUpRunInLanes(LaneKind::Scalar, model, run, 1200, 1);
    EXPECT_EQ(run.LanesStep, nullptr);
    // One ethnos: the scalar step is the faster.
    model.Constants.m = 1;
    SetUpRunInLanes(LaneKind::Avx2, model, run, 1200, 1);
    EXPECT_EQ(run.LanesStep, nullptr);
}

}  // namespace
