// The batch run (--csv): the header, the row at t = 0, one row per step with the
// values a hand computation of the first step gives, the overflow stop, reports on
// standard error, and output to a file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "constants/model_reading.h"
#include "internals_for_tests.h"
#include "model/model_data.h"
#include "platform/files/files.h"
#include "simulation/simulation_run.h"
#include "test_support.h"

namespace {

std::string Fixture(const std::string& name) { return SourceFile("tests/fixtures/constants/" + name); }

// The CSV lines without the empty piece after the last line break.
std::vector<std::string> CsvLines(const std::string& output) {
    // Text ending in a line break splits into one extra empty piece. The check on it does not stop
    // the test, so the last piece is dropped even when the check fails.
    std::vector<std::string> lines = Split(output, '\n');
    EXPECT_EQ(lines.back(), "") << "the output ends with a line break";
    lines.pop_back();
    return lines;
}

// The whole text has to be consumed, so "1.5x" and an empty field fail. "inf" and "nan" pass,
// which is why the overflow test checks for a finite value separately.
double Number(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(!text.empty() && *end == '\0') << "'" << text << "' is no number";
    return value;
}

// The caller owns the scratch directory, so it can read files the program wrote there, or run it
// again on the same model.
ProgramResult RunCsv(const std::string& fixture, const std::string& arguments, ScratchDirectory& scratch) {
    scratch.Write("New_Mod.cf", Fixture(fixture));
    return RunEthnosim(scratch.path, arguments);
}

TEST(CsvExportTest, HeaderInitialRowAndFirstStepByHand) {
    ScratchDirectory scratch;
    const ProgramResult result = RunCsv("first_step.cf", "--csv -", scratch);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    const std::vector<std::string> lines = CsvLines(result.output);
    // The header plus steps 0 to 4000 or 4001: 1200 / 0.3 is 4000, and rounding in the summed time
    // decides whether one more step is needed to pass 1200.
    ASSERT_TRUE(lines.size() == 4002 || lines.size() == 4003) << lines.size();
    EXPECT_EQ(lines[0], "t,P1,S1,M1,O1,T1,C1,L1,I1,P2,S2,M2,O2,T2,C2,L2,I2");
    // The intensity's reference Nn t + n0 is 0 at t = 0: an empty field.
    EXPECT_EQ(lines[1], "0,1,0,0,0,0,0,0,,2,0,0,0,0,0,0,");

    // P' = 0.005 P + 0.001 t for ethnos 1 and 0.005 P + 0.01 for ethnos 2, h = 0.3.
    const double h = 0.3;
    // A classic fourth-order Runge-Kutta step, with slopes at t = 0, 0.15 (twice) and 0.3. Here k1
    // = 0.005 * 0.3 = 0.0015 and p1 comes to about 1.001546. The result is compared exactly, so
    // keep the grouping and order of operations: regrouping can change the last bit.
    const double k1 = (1 * 0.005 + 1 * (0.001 * 0)) * h;
    const double k2 = ((1 + k1 / 2) * 0.005 + 1 * (0.001 * 0.15)) * h;
    const double k3 = ((1 + k2 / 2) * 0.005 + 1 * (0.001 * 0.15)) * h;
    const double k4 = ((1 + k3) * 0.005 + 1 * (0.001 * 0.3)) * h;
    const double p1 = 1 + (((k1 + 2 * k2) + 2 * k3) + k4) / 6;
    // The impulse of ethnos 2 is constant during this step, so no stage depends on time: j1 = 0.02
    // * 0.3 = 0.006, and p2 is about 2.0060045.
    const double j1 = (2 * 0.005 + 0.01) * h;
    const double j2 = ((2 + j1 / 2) * 0.005 + 0.01) * h;
    const double j3 = ((2 + j2 / 2) * 0.005 + 0.01) * h;
    const double j4 = ((2 + j3) * 0.005 + 0.01) * h;
    const double p2 = 2 + (((j1 + 2 * j2) + 2 * j3) + j4) / 6;
    const std::vector<std::string> row = Split(lines[2], ',');
    ASSERT_EQ(row.size(), 17u);
    EXPECT_EQ(row[0], "0.3");
    EXPECT_EQ(Number(row[1]), p1);
    // Intensity is (P + S + M) / (Nn t + n0). S and M are 0 here and the reference is 0.5 * 0.3 =
    // 0.15, giving about 6.677.
    EXPECT_EQ(Number(row[8]), p1 / (0.5 * 0.3));
    EXPECT_EQ(Number(row[9]), p2);
    EXPECT_EQ(Number(row[16]), p2 / (0.5 * 0.3));
    // Compared as text, so "-0" or "0.0" would fail too.
    for (int column : {2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(row[column], "0") << column;

    for (size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(Split(lines[i], ',').size(), 17u) << i;
    const double lastTime = Number(Split(lines.back(), ',')[0]);
    EXPECT_GT(lastTime, 1200);
    // The run ends with the first step past 1200, so at most one step beyond it; 1e-9 allows for
    // rounding in the summed time.
    EXPECT_LT(lastTime, 1200.3 + 1e-9);
    // Ethnos 2 follows P + 2 = 4 e^(0.005 t) up to t = 5 and P = P(5) e^(0.005 (t - 5))
    // after it; the step that straddles t = 5 sees only part of the impulse.
    const double p2End = Number(Split(lines.back(), ',')[9]);
    // Dividing by the growth factor leaves P(5) e^(-0.025) = 4 - 2 e^(-0.025), about 2.0494,
    // whatever the exact end time is.
    EXPECT_NEAR(p2End / std::exp(0.005 * lastTime), 4 - 2 * std::exp(-0.005 * 5), 1e-3);
}

TEST(CsvExportTest, TimeScaleAndOutputFile) {
    ScratchDirectory scratch;
    const ProgramResult toFile = RunCsv("first_step.cf", "--csv out.csv --time-scale 300", scratch);
    ASSERT_EQ(toFile.status, 0) << toFile.errors;
    EXPECT_EQ(toFile.output, "");
    const std::vector<std::string> lines = CsvLines(scratch.Read("out.csv"));
    // The time scale shrinks the step, not the number of steps: 0.3 * 300 / 1200 = 0.075, and 300
    // / 0.075 is again 4000.
    ASSERT_GE(lines.size(), 4002u);
    EXPECT_EQ(Split(lines[2], ',')[0], "0.075");
    const double lastTime = Number(Split(lines.back(), ',')[0]);
    EXPECT_GT(lastTime, 300);
    EXPECT_LT(lastTime, 300.075 + 1e-9);

    const ProgramResult toOutput = RunEthnosim(scratch.path, "--csv - --time-scale 300");
    EXPECT_EQ(toOutput.output, scratch.Read("out.csv"));

    const ProgramResult noDirectory = RunEthnosim(scratch.path, "--csv missing/out.csv");
    EXPECT_EQ(noDirectory.status, 3);
    // rfind from position 0 is a "starts with" test; the rest of the message is left open.
    EXPECT_EQ(noDirectory.errors.rfind("Runtime error 3 at create missing/out.csv", 0), 0u) << noDirectory.errors;
}

TEST(CsvExportTest, OverflowEndsTheRowsAndTheRun) {
    ScratchDirectory scratch;
    const ProgramResult result = RunCsv("overflow.cf", "--csv -", scratch);
    EXPECT_EQ(result.status, 1);
    const std::string prefix = "Overflow at t = ";
    ASSERT_EQ(result.errors.rfind(prefix, 0), 0u) << result.errors;
    ASSERT_EQ(result.errors.back(), '\n');
    const double overflowTime = Number(result.errors.substr(prefix.size(), result.errors.size() - prefix.size() - 1));
    // ln of the largest double is about 709.78, and divided by 1.005 about 706.25. The tolerance
    // is wider than one step of 0.3.
    EXPECT_NEAR(overflowTime, std::log(1.7976931348623157e308) / 1.005, 0.5);

    const std::vector<std::string> lines = CsvLines(result.output);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "t,P1,S1,M1,O1,T1,C1,L1,I1");
    const std::vector<std::string> last = Split(lines.back(), ',');
    // The reported time is the end of the failed step, which writes no row, so the last row is one
    // step earlier.
    EXPECT_NEAR(Number(last[0]), overflowTime - 0.3, 1e-9);
    EXPECT_TRUE(std::isfinite(Number(last[1]))) << lines.back();
    // P grows by about e^(1.005 * 0.3) = 1.35 a step, so its last finite value must lie close to
    // the largest double.
    EXPECT_GT(Number(last[1]), 1e307);
}

TEST(CsvExportTest, ReportsGoToStandardErrorAndTheRunGoesOn) {
    ScratchDirectory scratch;
    const ProgramResult result = RunCsv("bad_key.cf", "--csv -", scratch);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "Line No 3: Wrong constant Kpii\n");
    const std::vector<std::string> lines = CsvLines(result.output);
    EXPECT_EQ(lines[1], "0,1,0,0,0,0,0,0,,2,0,0,0,0,0,0,");
}

// Runs are values: two different models stepped side by side in one process, their steps
// interleaved, each give the curves of their own --csv run to the last bit (the CSV's
// shortest numbers read back to the very doubles).
TEST(CsvExportTest, TwoModelsSideBySideEachGiveTheirOwnCsvRun) {
    // The appended line overrides the ethnos count, so the two models differ in row width as well
    // as in values.
    const std::string models[2] = {Fixture("first_step.cf"),
                                   SourceFile("data/New_Mod.cf") + "x: m 3\r\n"};
    struct SideBySide {
        Model model;
        RunRecord run;
        std::vector<std::string> lines;  // of its --csv run
        size_t next = 2;                 // the row of the next step
    } sides[2];
    for (int k = 0; k < 2; ++k) {
        ScratchDirectory scratch;
        scratch.Write("New_Mod.cf", models[k]);
        const ProgramResult result = RunEthnosim(scratch.path, "--csv -");
        ASSERT_EQ(result.status, 0) << result.errors;
        sides[k].lines = CsvLines(result.output);
        TextFile file = TextFileFromBytes(models[k]);
        sides[k].model.Constants = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {}).constants;
        // The constants must be read first, since the starting state is taken from them.
        CopyInitialValues(sides[k].model);
        SetUpRun(sides[k].model, sides[k].run, StartTimeScale, 1);
    }
    ASSERT_NE(EthnosInUse(sides[0].model.Constants), EthnosInUse(sides[1].model.Constants));
    // Each pass gives both runs at most one step. The loop ends after a pass in which neither had
    // a step due, so one run may finish before the other.
    for (bool stepped = true; stepped;) {
        stepped = false;
        for (SideBySide& side : sides) {
            if (!RunStepDue(side.model, side.run)) continue;
            ASSERT_TRUE(TakeRunStep(side.model, side.run));
            stepped = true;
            ASSERT_LT(side.next, side.lines.size());
            // The index moves on here, so failure messages below show the row's line number in the
            // CSV counted from 1.
            const std::vector<std::string> row = Split(side.lines[side.next++], ',');
            const ModelState& state = side.model.State;
            const int m = EthnosInUse(side.model.Constants);
            ASSERT_EQ(row.size(), static_cast<size_t>(1 + 8 * m));
            // Comparing bits also tells 0 from -0, which == would treat as equal.
            ASSERT_EQ(std::bit_cast<uint64_t>(Number(row[0])), std::bit_cast<uint64_t>(state.t)) << side.next;
            for (int e = 1; e <= m; ++e) {
                for (int v = 1; v <= VariableCount; ++v) {
                    // Ethnos 2, variable 1 is column 8 * 1 + 1 = 9, P2. The eighth column of each
                    // ethnos, the intensity, is not compared.
                    const double value = Number(row[static_cast<size_t>(8 * (e - 1) + v)]);
                    ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(StateTable(state, v)[e]))
                        << "row " << side.next << ", ethnos " << e << ", variable " << v;
                }
            }
        }
    }
    for (const SideBySide& side : sides) EXPECT_EQ(side.next, side.lines.size()) << "every row was stepped to";
}

}  // namespace
