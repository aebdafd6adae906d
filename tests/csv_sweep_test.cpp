// --sweep with --csv: one block of rows per run, in run order, each the rows of a single
// run with the same settings behind the run number and the swept values; the same
// bytes for any number of worker threads; an overflow ends only its run's block.
// --every keeps every Nth step's row, the first and the last.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// The lines of the text, each without its line break.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The part of `line` after its first `fields` fields, and those fields.
std::string AfterFields(const std::string& line, int fields, std::string& prefix) {
    size_t at = 0;
    for (int i = 0; i < fields; ++i) at = line.find(',', at) + 1;
    prefix = line.substr(0, at);
    return line.substr(at);
}

struct Block {
    std::string prefix;  // "run,VALUE,...,"
    std::string rows;    // the rows after the prefix, as a single run writes them
};

// The blocks of a sweep's rows; a run number that comes back after another is a new block.
std::vector<Block> Blocks(const std::vector<std::string>& lines, int axes) {
    std::vector<Block> blocks;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string prefix;
        const std::string row = AfterFields(lines[i], 1 + axes, prefix);
        if (blocks.empty() || blocks.back().prefix != prefix) blocks.push_back({prefix, ""});
        blocks.back().rows += row + "\n";
    }
    return blocks;
}

// The rows of a single run, without the header.
std::string SingleRunRows(const ProgramResult& run) {
    const size_t header = run.output.find('\n');
    return header == std::string::npos ? "" : run.output.substr(header + 1);
}

TEST(CsvSweepTest, GridOfTwoByThreeIsTheSingleRunsInRunOrderForAnyNumberOfJobs) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    const std::string base = " --set 'KPii=2 1' --set 'KPw=0 0.003;0.004 0'";
    const std::string sweep = "--csv -" + base + " --sweep 'KPii[2]=0.5:1.5:2' --sweep 'KPw[1,2]=0:0.02:3'";
    const ProgramResult one = RunEthnosim(scratch.path, sweep + " --jobs 1");
    ASSERT_EQ(one.status, 0) << one.errors;
    EXPECT_EQ(one.errors, "");
    for (const char* jobs : {" --jobs 8", ""}) {
        const ProgramResult many = RunEthnosim(scratch.path, sweep + jobs);
        EXPECT_EQ(many.status, 0) << jobs << ": " << many.errors;
        EXPECT_TRUE(many.output == one.output) << "with" << jobs;
    }

    const std::vector<std::string> lines = Lines(one.output);
    ASSERT_FALSE(lines.empty());
    // A column name holding a comma is quoted, so it stays one column.
    EXPECT_EQ(lines[0], "run,KPii[2],\"KPw[1,2]\",t,P1,S1,M1,O1,T1,C1,L1,I1,P2,S2,M2,O2,T2,C2,L2,I2");
    const std::vector<Block> blocks = Blocks(lines, 2);
    const std::vector<std::string> prefixes = {"1,0.5,0,", "2,0.5,0.01,", "3,0.5,0.02,",
                                               "4,1.5,0,", "5,1.5,0.01,", "6,1.5,0.02,"};
    ASSERT_EQ(blocks.size(), prefixes.size());
    for (size_t run = 0; run < blocks.size(); ++run) {
        EXPECT_EQ(blocks[run].prefix, prefixes[run]);
        std::string field;
        std::stringstream values(blocks[run].prefix);
        std::vector<std::string> fields;
        while (std::getline(values, field, ',')) fields.push_back(field);
        ASSERT_EQ(fields.size(), 3u);
        const ProgramResult single = RunEthnosim(scratch.path, "--csv -" + base + " --set " +
                                                                   Quoted("KPii=2 " + fields[1]) + " --set " +
                                                                   Quoted("KPw=0 " + fields[2] + ";0.004 0"));
        ASSERT_EQ(single.status, 0) << single.errors;
        EXPECT_TRUE(blocks[run].rows == SingleRunRows(single)) << "run " << run + 1;
    }
}

TEST(CsvSweepTest, OverflowEndsOnlyTheBlockOfItsRun) {
    ScratchDirectory scratch;
    // P grows as e^(1.005 t) from its start value and overflows near t = 706 unless it is 0.
    scratch.Write("New_Mod.cf", SourceFile("tests/fixtures/constants/overflow.cf"));
    const ProgramResult sweep = RunEthnosim(scratch.path, "--csv - --sweep P=1:0:3 --every 100 --jobs 2");
    EXPECT_EQ(sweep.status, 1);
    const std::vector<Block> blocks = Blocks(Lines(sweep.output), 1);
    ASSERT_EQ(blocks.size(), 3u);
    std::string overflows;
    const char* values[] = {"1", "0.5", "0"};
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(blocks[run].prefix, std::to_string(run + 1) + "," + values[run] + ",");
        const ProgramResult single = RunEthnosim(scratch.path,
                                                 std::string("--csv - --every 100 --set P=") + values[run]);
        EXPECT_EQ(single.status, run < 2 ? 1 : 0) << single.errors;
        EXPECT_TRUE(blocks[run].rows == SingleRunRows(single)) << "run " << run + 1;
        if (run < 2) {
            ASSERT_EQ(single.errors.rfind("Overflow at t = ", 0), 0u) << single.errors;
            overflows += single.errors.substr(0, single.errors.size() - 1) + " in run " + std::to_string(run + 1) +
                         "\n";
        }
    }
    EXPECT_EQ(sweep.errors, overflows);
}

TEST(CsvSweepTest, EveryKeepsEveryNthStepsRowAndTheFirstAndTheLast) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
    const std::vector<std::string> full = Lines(RunEthnosim(scratch.path, "--csv -").output);
    ASSERT_GT(full.size(), 4002u);
    const size_t lastStep = full.size() - 2;  // line 1 is step 0
    for (size_t every : {1, 7, 1000, 4000, 4001, 5000}) {
        std::vector<std::string> expected = {full[0]};
        for (size_t step = 0; step <= lastStep; ++step) {
            if (step % every == 0 || step == lastStep) expected.push_back(full[1 + step]);
        }
        const ProgramResult kept = RunEthnosim(scratch.path, "--csv - --every " + std::to_string(every));
        EXPECT_EQ(kept.status, 0) << kept.errors;
        EXPECT_TRUE(Lines(kept.output) == expected) << "--every " << every;
    }
}

}  // namespace
