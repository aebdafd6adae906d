// The payoff of a run against observations: linear interpolation between the rows around
// an observation's time, the weights of the columns (1 / the population variance, 1 for
// a single value, or --weight), and inf for an observation that the run has no value for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "batch/payoff.h"
#include "test_support.h"

namespace {

// Observations of one ethnos over a span of 10: P1 at 0, 1.5 and 2 (1, 2, 3: variance
// 2/3, weight 1.5) and I1 once at 1 (weight 1).
PayoffData TinyData(const std::vector<PayoffWeight>& weights = {}, const std::string& extraRow = "") {
    Observations observations;
    std::string error;
    // The row of 1 stands after the row of 2, so the rows of the text need not be in time order,
    // and a blank cell leaves its column without a value at that time. An extra row is joined on
    // as plain text, so it has to bring its own line end.
    EXPECT_TRUE(ReadObservationsText("t,P1,I1\n0,1,\n1.5,2,\n2,3,\n1,,0\n" + extraRow, 1, 10, observations, error))
        << error;
    PayoffData data;
    EXPECT_TRUE(MakePayoffData(observations, weights, data, error)) << error;
    return data;
}

// Rows at t = 0, 1, 2 with P1 = 0, 2, 4 (I1 = P1: S = M = 0 and a reference of 1), the
// last one twice as a run that ends hands it; `reference` is that of the last row.
double TinyPayoff(const PayoffData& data, double lastReference = 1) {
    Model model;
    model.Constants.Nn = 0;
    model.Constants.n0 = 1;
    // One tally is handed from row to row, since an observation between two rows needs the values
    // of both; the rows therefore go in by rising time.
    PayoffTally tally;
    // The repeated row must not count its observation again: P1 at 2 taken twice would give 1.5 *
    // 4 + 4 = 10 instead of 8.5.
    for (const double t : {0.0, 1.0, 2.0, 2.0}) {
        model.State.t = t;
        model.State.P[1] = 2 * t;
        model.State.S[1] = model.State.M[1] = 0;
        // Both rows of t = 2 get this reference. With 0 the intensity I1 has no value there, while
        // P1 keeps its value of 4.
        if (t == 2) model.Constants.n0 = lastReference;
        TallyPayoffRow(data, model, tally);
    }
    return PayoffOf(data, tally);
}

TEST(PayoffTest, InterpolatesBetweenRowsAndWeighsByTheInverseVariance) {
    EXPECT_EQ(TinyData().weights, (std::vector<double>{1.5, 1}));
    // P1: (0 - 1)^2 at 0, (3 - 2)^2 between the rows of 1 and 2, (4 - 3)^2 at 2, times
    // 1.5; I1: (2 - 0)^2 at the row of 1.
    EXPECT_EQ(TinyPayoff(TinyData()), 1.5 * 3 + 4);
    // Given weights replace the derived ones while the squares stay 3 for P1 and 4 for I1, so the
    // sum is 6 + 2 = 8.
    EXPECT_EQ(TinyPayoff(TinyData({{"P1", 2}, {"I1", 0.5}})), 2 * 3 + 0.5 * 4);
    // A column whose values are all the same has weight 1.
    EXPECT_EQ(TinyData({}, "3,,0\n").weights, (std::vector<double>{1.5, 1}));
}

TEST(PayoffTest, ObservationWithoutARunValueMakesThePayoffInfinite) {
    // The time 2.5 lies within the span of 10, so the reader accepts it; it is the run's rows,
    // ending at 2, that do not reach it.
    EXPECT_EQ(TinyPayoff(TinyData({}, "2.5,1,\n")), INFINITY) << "past the run's last row";
    EXPECT_EQ(TinyPayoff(TinyData({}, "2.5,,\n")), 1.5 * 3 + 4) << "a blank past the last row is no observation";
    // The observation of I1 falls exactly on the row of 1, so the missing value in the next row
    // does not touch it.
    EXPECT_EQ(TinyPayoff(TinyData(), 0), 1.5 * 3 + 4) << "I1 is not observed at 2";
    // At 1.75 the value is interpolated between the rows of 1 and 2, and one end without a value
    // is enough to make the payoff infinite.
    EXPECT_EQ(TinyPayoff(TinyData({}, "1.75,,1\n"), 0), INFINITY) << "I1 has no value at 2, past 1.75";
}

TEST(PayoffTest, RefusesBadWeights) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"P1", "--weight takes COLUMN=W (P1=2), not 'P1'"},
        {"=2", "--weight takes COLUMN=W"},
        {"P1=-1", "--weight P1: the weight is a number of 0 or more, not '-1'"},
        {"P1=x", "not 'x'"},
        {"P1=", "not ''"},
    };
    for (const auto& c : cases) {
        PayoffWeight weight;
        std::string error;
        EXPECT_FALSE(ParsePayoffWeight(c.text, weight, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gives: " << error;
    }
    PayoffWeight weight;
    std::string error;
    // A weight of 0 is allowed, and parsing does not ask whether the column exists; that shows
    // only when the weight meets the data below.
    ASSERT_TRUE(ParsePayoffWeight("S1=0", weight, error));
    Observations observations = TinyData().observations;
    // Observations read from text get their file name here, because the refusal quotes it.
    observations.file = "obs.csv";
    PayoffData data;
    EXPECT_FALSE(MakePayoffData(observations, {weight}, data, error));
    EXPECT_EQ(error, "--weight S1: the data (--data obs.csv) has no such column");
}

// The bundled model in a folder with observations of its P1 and I2.
struct PayoffFolder {
    ScratchDirectory scratch;
    PayoffFolder() {
        scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
        // The last time, 1200, is just inside the default span, and I2 has no observation at 300.
        scratch.Write("obs.csv", "t,P1,I2\n0,0.005,7\n300,7.8,\n1200,0.8,1\n");
    }
    ProgramResult Run(const std::string& arguments) const { return RunEthnosim(scratch.path, arguments); }
};

TEST(PayoffTest, ProgramWritesTheRunsPayoffAndARowPerRunOfABatchForAnyJobs) {
    const PayoffFolder folder;
    const ProgramResult single = folder.Run("--csv - --data obs.csv --payoff");
    ASSERT_EQ(single.status, 0) << single.errors;
    ASSERT_EQ(single.output.rfind("payoff\n", 0), 0u) << single.output;
    const std::string sample = "--csv - --data obs.csv --payoff --sample KPm[1]=0.5:2 --runs 20 --weight P1=2";
    const ProgramResult one = folder.Run(sample + " --jobs 1");
    ASSERT_EQ(one.status, 0) << one.errors;
    EXPECT_TRUE(folder.Run(sample + " --jobs 8").output == one.output);
    const std::vector<std::string> lines = Split(one.output, '\n');
    // The header, 20 runs and the empty piece after the last line end make 22.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], "run,KPm[1],payoff");
    const std::vector<std::string> first = Split(lines[1], ',');
    ASSERT_EQ(first.size(), 3u);
    // The sampled value goes back in as the text the batch printed, so that text must be exact
    // enough to give the same payoff again.
    const ProgramResult alone = folder.Run("--csv - --data obs.csv --payoff --weight P1=2 --set KPm[1]=" + first[1]);
    EXPECT_EQ(alone.output, "payoff\n" + first[2] + "\n") << "run 1 of the sample is the run of its point";
    EXPECT_NE(alone.output, single.output);
    // The shards joined in order are the whole.
    EXPECT_EQ(folder.Run(sample + " --shard 1/2").output + folder.Run(sample + " --shard 2/2").output, one.output);
}

TEST(PayoffTest, OverflowedRunIsNamedAndItsPayoffIsInfinite) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("tests/fixtures/constants/overflow.cf"));
    scratch.Write("obs.csv", "t,P1\n0,1\n1200,1\n");
    const ProgramResult single = RunEthnosim(scratch.path, "--csv - --data obs.csv --payoff");
    // An overflow sets the status to 1, yet the payoff is still written.
    EXPECT_EQ(single.status, 1);
    EXPECT_EQ(single.output, "payoff\ninf\n");
    EXPECT_EQ(single.errors.rfind("Overflow at t = ", 0), 0u) << single.errors;
    // The sweep starts P at 1, 0.5 and 0; the first two runs overflow and the third, starting from
    // 0, gives a finite payoff.
    const ProgramResult sweep = RunEthnosim(scratch.path, "--csv - --data obs.csv --payoff --sweep P=1:0:3 --jobs 2");
    EXPECT_EQ(sweep.status, 1);
    const std::vector<std::string> lines = Split(sweep.output, '\n');
    ASSERT_EQ(lines.size(), 5u) << sweep.output;
    EXPECT_EQ(lines[1], "1,1,inf");
    EXPECT_EQ(lines[2], "2,0.5,inf");
    EXPECT_NE(lines[3].find("3,0,"), std::string::npos);
    EXPECT_NE(lines[3], "3,0,inf");
    // The line end is cut off so that the run's number can follow the same message.
    const std::string overflow = single.errors.substr(0, single.errors.size() - 1);
    // Run 1 is reported before run 2 even though two jobs share the work.
    EXPECT_EQ(sweep.errors.rfind(overflow + " in run 1\nOverflow at t = ", 0), 0u) << sweep.errors;
    EXPECT_TRUE(sweep.errors.ends_with(" in run 2\n")) << sweep.errors;
}

TEST(PayoffTest, ProgramRefusesPayoffsItCannotMake) {
    const PayoffFolder folder;
    const struct {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"--payoff", "--payoff needs --data FILE.csv"},
        {"--data obs.csv", "--data needs --payoff"},
        {"--weight P1=1", "--weight needs --payoff"},
        {"--payoff --data obs.csv --every 10", "--payoff cannot be given with --every"},
        {"--payoff --data obs.csv --sweep KPm[1]=1:2:3 --bands 50", "--payoff cannot be given with --bands"},
        {"--payoff --data obs.csv --sample KPm[1]=1:2 --runs 32 --sobol 'end(P1)'",
         "--payoff cannot be given with --sobol"},
        {"--payoff --data obs.csv --weight S1=1", "--weight S1: the data (--data obs.csv) has no such column"},
        {"--payoff --data obs.csv --weight P1=1 --weight P1=2", "--weight P1 is asked for twice"},
        {"--payoff --data missing.csv", "--data missing.csv: "},
        {"--payoff --data obs.csv --time-scale 600", "--data obs.csv: line 4: t = 1200 is outside the run's span"},
        {"--payoff --data obs.csv --set m=1", "--data obs.csv: line 1: column 3 'I2': the model has 1 ethnos"},
        {"--payoff --data obs.csv --manifest obs.csv", "cannot write the manifest to obs.csv: it is the data file"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = folder.Run(std::string("--csv - ") + c.arguments);
        EXPECT_NE(result.status, 0) << c.arguments;
        EXPECT_EQ(result.output, "") << c.arguments;
        EXPECT_NE(result.errors.find(c.error), std::string::npos) << c.arguments << " gives: " << result.errors;
    }
}

}  // namespace
