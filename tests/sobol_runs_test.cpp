// --sobol as a user runs it: the CSV of indices, a row per output and entry, the same
// bytes for any --jobs; the table on the console; what the manifest records; the runs
// that leave an output without a value named and no CSV written; and every refusal.
#include "batch/sobol_runs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Two ranges of the bundled model (one an entry of a matrix, its name holding a comma),
// 32 points: 128 runs. The first maximum of I2 is at the same time in every run: that
// output does not vary, and has no indices.
const std::string Batch =
    "--sample KPm[1]=0.004:0.006 --sample 'KPw[1,2]=0.001:0.002' --runs 32 --sobol 'max(P1)' --sobol 'argmax(I2)'";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines = Split(text, '\n');
    EXPECT_EQ(lines.back(), "") << "the text ends with a line break";
    lines.pop_back();
    return lines;
}

TEST(SobolRunsTest, TheCsvHoldsARowPerOutputAndEntryTheSameBytesForAnyJobs) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    const ProgramResult one = RunEthnosim(scratch.path, "--csv one.csv --jobs 1 --manifest run.json " + Batch);
    ASSERT_EQ(one.status, 0) << one.errors;
    EXPECT_EQ(one.errors, "");
    const ProgramResult eight = RunEthnosim(scratch.path, "--csv - --jobs 8 " + Batch);
    ASSERT_EQ(eight.status, 0) << eight.errors;
    const std::string csv = scratch.Read("one.csv");
    EXPECT_EQ(eight.output, csv) << "--jobs 1 and --jobs 8 differ";

    const std::vector<std::string> rows = Lines(csv);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "output,entry,S1,S1_low,S1_high,ST,ST_low,ST_high");
    const char* leads[] = {"max(P1),KPm[1],", "max(P1),\"KPw[1,2]\",", "argmax(I2),KPm[1],",
                           "argmax(I2),\"KPw[1,2]\","};
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].rfind(leads[r - 1], 0), 0u) << rows[r];
        if (r > 2) {
            EXPECT_EQ(rows[r], leads[r - 1] + std::string(",,,,,")) << "no indices";
            continue;
        }
        const std::vector<std::string> numbers = Split(rows[r].substr(std::string(leads[r - 1]).size()), ',');
        ASSERT_EQ(numbers.size(), 6u) << rows[r];
        double values[6];
        for (size_t k = 0; k < 6; ++k) {
            char* end = nullptr;
            values[k] = std::strtod(numbers[k].c_str(), &end);
            EXPECT_TRUE(!numbers[k].empty() && *end == '\0') << rows[r];
        }
        EXPECT_LE(values[1], values[2]) << rows[r];
        EXPECT_LE(values[4], values[5]) << rows[r];
    }

    // The table goes to standard output beside a CSV file, to standard error beside "-".
    const std::vector<std::string> table = Lines(one.output);
    ASSERT_EQ(table.size(), 5u) << one.output;
    EXPECT_EQ(table[0].rfind("output      entry     ", 0), 0u) << table[0];
    EXPECT_EQ(table[1].rfind("max(P1)     KPm[1]    ", 0), 0u) << table[1];
    for (const std::string& line : table) EXPECT_EQ(line.size(), table[0].size()) << "aligned: " << line;
    EXPECT_EQ(eight.errors, one.output);

    const std::string manifest = scratch.Read("run.json");
    EXPECT_NE(manifest.find("\"sobol\": {\"outputs\": [\"max(P1)\", \"argmax(I2)\"], \"baseRuns\": 32, "
                            "\"resamples\": 1000},"),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("\"design\": {\"kind\": \"sobol\", \"runs\": 128, \"seed\": 1, \"axes\": "),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("\"runsWritten\": 128"), std::string::npos) << manifest;
}

// In the fixture P grows as e^(-KPt t) whatever KMl: KMl[1] has no share of end(P1), to
// the last bit, and argmax(P1) is the end of every run, so it has no indices. The bytes
// are the same in the vector lanes and one run at a time.
TEST(SobolRunsTest, AnEntryThatTheOutputDoesNotReadHasNoShareOfItInAnyLanes) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("tests/fixtures/constants/overflow.cf"));
    const std::string batch =
        "--csv - --time-scale 100 --sample 'KPt[1,1]=-0.01:-0.001' --sample KMl[1]=0:1 "
        "--runs 32 --sobol 'end(P1)' --sobol 'argmax(P1)'";
    const ProgramResult lanes = RunEthnosim(scratch.path, batch);
    ASSERT_EQ(lanes.status, 0) << lanes.errors;
    const ProgramResult alone = RunEthnosim(scratch.path, batch + " --jobs 3", "ETHNOSIM_LANES=scalar");
    ASSERT_EQ(alone.status, 0) << alone.errors;
    EXPECT_EQ(lanes.output, alone.output) << "the lanes and the scalar runs differ";
    const std::vector<std::string> rows = Lines(lanes.output);
    ASSERT_EQ(rows.size(), 5u) << lanes.output;
    EXPECT_EQ(rows[2], "end(P1),KMl[1],0,0,0,0,0,0");
    EXPECT_EQ(rows[3], "argmax(P1),\"KPt[1,1]\",,,,,,");
    EXPECT_EQ(rows[4], "argmax(P1),KMl[1],,,,,,");
    // ST of KPt[1,1] is 1 (all of the variance), within the interval of 32 points.
    const std::vector<std::string> fields = Split(rows[1], ',');
    ASSERT_EQ(fields.size(), 9u) << rows[1];
    EXPECT_LE(std::strtod(fields[7].c_str(), nullptr), 1) << rows[1];
    EXPECT_GE(std::strtod(fields[8].c_str(), nullptr), 1) << rows[1];
}

TEST(SobolRunsTest, RunsWithoutAnOutputAreNamedAndTheCsvIsLeftAsItWas) {
    struct Case {
        std::string arguments;
        std::string firstLine;  // the first line on standard error
        std::string refusal;    // the last
    };
    // The fixture's P grows as e^(-KPt t) and its reference Nn t + n0 is 0: no I at all.
    const Case cases[] = {
        {"--sample 'KPt[1,1]=-1:-0.001' --sample n0=1:2 --runs 32 --sobol 'end(P1)'",
         "Overflow at t = ", "ethnosim: --sobol: no indices: "},
        {"--sample 'KPt[1,1]=-0.002:-0.001' --sample KPm=0:1 --runs 32 --sobol 'end(P1)' --sobol 'mean(I1)'",
         "No value of mean(I1) in run 1\n",
         "ethnosim: --sobol: no indices: 128 runs of the design overflowed or "
         "left an output without a value (named above); each index takes every run"},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        scratch.Write("New_Mod.cf", SourceFile("tests/fixtures/constants/overflow.cf"));
        scratch.Write("out.csv", "before\n");
        const ProgramResult result = RunEthnosim(scratch.path, "--csv out.csv --manifest run.json " + c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.errors.rfind(c.firstLine, 0), 0u) << result.errors;
        const std::vector<std::string> lines = Lines(result.errors);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(c.refusal, 0), 0u) << lines.back();
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(scratch.Read("out.csv"), "before\n");
        EXPECT_FALSE(std::filesystem::exists(scratch.path + "/run.json")) << "no manifest";
    }
}

TEST(SobolRunsTest, EveryRefusalSaysWhy) {
    struct Case {
        std::string arguments;
        std::string error;  // the first line on standard error, after "ethnosim: "
    };
    const std::string sample = " --sample KPm[1]=0.004:0.006 --runs 32";
    std::string twentyOne;
    for (int e = 1; e <= 8; ++e) {
        for (const char* key : {"KPm", "KPo"})
            twentyOne += " --sample " + std::string(key) + "[" + std::to_string(e) + "]=0:1";
    }
    twentyOne += " --sample KPe[1]=0:1 --sample KPe[2]=0:1 --sample KPe[3]=0:1 --sample KPe[4]=0:1 --sample KPe[5]=0:1";
    std::string seventeenOutputs;
    for (int e = 1; e <= 8; ++e) {
        for (const char* statistic : {"end", "max"}) {
            seventeenOutputs += " --sobol '" + std::string(statistic) + "(P" + std::to_string(e) + ")'";
        }
    }
    seventeenOutputs += " --sobol 'mean(P1)' --sample KPm[1]=0:1 --runs 333333";
    // clang-format off
    const Case cases[] = {
        {"--sobol 'end(X9)'" + sample, "--sobol end(X9): X names no column: P S M O T C L or I and an ethnos 1..8, such as P1"},
        {"--sobol 'foo(P1)'" + sample, "--sobol foo(P1): the output is end(X), max(X), argmax(X) or mean(X) of a column X such as P1"},
        {"--sobol 'end(P3)'" + sample, "--sobol end(P3): the column lies beyond the m = 2 in force"},
        {"--sobol 'end(P1)' --sobol 'end(P1)'" + sample, "--sobol end(P1) is asked for twice"},
        {"--sobol 'end(P1)' --sample KPm[3]=0:1 --runs 32", "--sample KPm[3]=0:1: the entry lies beyond the m = 2 in force"},
        {"--sobol 'end(P1)' --sample KPm[1]=0.005:0.005 --runs 32",
         "--sobol: --sample KPm[1]=0.005:0.005 is a range of zero width: the entry would not vary"},
        {"--sobol 'end(P1)' --sample KPm[1]=0:1 --runs 31",
         "--sobol needs --runs 32 or more, not 31: the bootstrap draws its resamples from the N points"},
        {"--sobol 'end(P1)' --sample KPm[1]=0:1 --runs 400000",
         "--sobol: --runs 400000 of 1 ranges makes 1200000 runs (N (k + 2)), more than a batch takes (1000000 runs, "
         "16000000 values)"},
        {"--sobol 'end(P1)'" + twentyOne + " --runs 32",
         "--sobol takes at most 20 --sample ranges, not 21: GSL's Sobol' sequence has at most 40 dimensions, two for each range"},
        {seventeenOutputs, "--sobol: 17 outputs of 999999 runs are more than 16000000 values: ask for fewer outputs at a time"},
        {"--sobol 'end(P1)'", "--sobol needs --sample ranges and --runs N: the indices are those of the entries of the ranges"},
        {"--sobol 'end(P1)' --sample KPm[1]=0:1", "--sample needs --runs N"},
        {"--sobol 'end(P1)' --sweep KPm[1]=0:1:3", "--sobol cannot be given with --sweep: its runs are the Sobol' design"},
        {"--sobol 'end(P1)' --design p.csv", "--sobol cannot be given with --design: "},
        {"--sobol 'end(P1)' --bands 50" + sample, "--sobol cannot be given with --bands: "},
        {"--sobol 'end(P1)' --shard 1/2" + sample, "--sobol cannot be given with --shard: "},
        {"--sobol 'end(P1)' --lhs" + sample, "--sobol cannot be given with --lhs: "},
        {"--sobol 'end(P1)' --every 1" + sample, "--sobol cannot be given with --every: "},
    };
    // clang-format on
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    for (const Case& c : cases) {
        const ProgramResult result = RunEthnosim(scratch.path, "--csv out.csv " + c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.errors.rfind("ethnosim: " + c.error, 0), 0u) << c.arguments << "\n" << result.errors;
        EXPECT_EQ(result.output, "");
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path + "/out.csv")) << "no CSV";
    EXPECT_NE(RunEthnosim(scratch.path, "--sobol 'end(P1)'").errors.find("--sobol needs --csv"), std::string::npos);
}

}  // namespace
