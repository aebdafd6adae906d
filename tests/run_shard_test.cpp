// Shards: --shard K/N writes the runs of the K-th of N slices, numbered as in the whole
// design, the header in shard 1 alone, so that the shards joined in order are the whole
// output byte for byte: for a grid, a sample and a design file, for N that does not
// divide the runs, and for any number of jobs in each shard.
#include "batch/run_shard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "test_support.h"

namespace {

// The slices: in run order, one after another, all the runs, none empty, their sizes
// within one run of each other, slice k from floor((k - 1) R / N).
TEST(RunShardTest, SlicesCoverTheRunsInOrderAndAsEvenlyAsWholeRunsAllow) {
    for (uint64_t runs : {1u, 2u, 7u, 10u, 999u, 1'000'000u}) {
        for (uint64_t count : {1u, 2u, 3u, 7u, 10u, 999u, 1'000'000u}) {
            if (count > runs) continue;
            uint64_t next = 0, smallest = runs, largest = 0;
            for (uint64_t index = 1; index <= count; ++index) {
                const RunRange range = ShardRuns({index, count}, runs);
                ASSERT_EQ(range.first, next) << index << "/" << count << " of " << runs;
                ASSERT_GT(range.end, range.first) << index << "/" << count << " of " << runs;
                smallest = std::min(smallest, range.end - range.first);
                largest = std::max(largest, range.end - range.first);
                next = range.end;
            }
            EXPECT_EQ(next, runs) << count << " of " << runs;
            EXPECT_LE(largest - smallest, 1u) << count << " of " << runs;
        }
    }
    EXPECT_EQ(ShardRuns({2, 3}, 10).first, 3u);  // runs 4 .. 6
    EXPECT_EQ(ShardRuns({2, 3}, 10).end, 6u);
}

struct ModelFolder {
    ScratchDirectory scratch;
    ModelFolder() { scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf")); }
    ProgramResult Run(const std::string& arguments) const { return RunEthnosim(scratch.path, arguments); }
};

TEST(RunShardTest, ShardsJoinedInOrderAreTheWholeOutput) {
    const ModelFolder folder;
    folder.scratch.Write("points.csv", "Nn,KPii[2]\n0.001,1\n0.002,1.5\n0.003,0.5\n0.004,2\n0.005,1\n");
    struct Design {
        const char* options;
        int runs;
    };
    const Design designs[] = {
        {"--sweep 'KPii[1]=1:3:7'", 7},
        {"--sweep 'KPii[1]=1:3:3' --sweep 'KPw[1,2]=0:0.01:4'", 12},
        {"--sample 'KPii[1]=1:3' --sample 'n0=0.5:2' --runs 10 --seed 9", 10},
        {"--sample 'KPii[1]=1:3' --runs 11 --lhs", 11},
        {"--design points.csv", 5},
    };
    for (const Design& design : designs) {
        const std::string common = std::string("--csv - --every 700 ") + design.options;
        const ProgramResult whole = folder.Run(common);
        ASSERT_EQ(whole.status, 0) << design.options << ": " << whole.errors;
        for (int count : {1, 2, 3, design.runs}) {
            std::string joined;
            for (int index = 1; index <= count; ++index) {
                const std::string shard = std::to_string(index) + "/" + std::to_string(count);
                const ProgramResult part = folder.Run(common + " --shard " + shard + " --jobs " +
                                                      std::to_string(index));
                ASSERT_EQ(part.status, 0) << design.options << " --shard " << shard << ": " << part.errors;
                // Shard 1 begins with the header, every other one with the row of its first run.
                const size_t firstRun = static_cast<size_t>((index - 1) * design.runs / count + 1);
                const std::string begins = index == 1 ? "run," : std::to_string(firstRun) + ",";
                EXPECT_EQ(part.output.substr(0, begins.size()), begins) << design.options << " --shard " << shard;
                joined += part.output;
            }
            EXPECT_TRUE(joined == whole.output) << design.options << " in " << count << " shards";
        }
    }
}

TEST(RunShardTest, MoreShardsThanRunsAreRefused) {
    const ModelFolder folder;
    folder.scratch.Write("points.csv", "Nn\n0.001\n0.002\n");
    struct Case {
        std::string options;
        std::string error;
    };
    const Case cases[] = {
        {"--sweep 'KPii=1:3:7' --shard 1/8", "--shard 1/8: 8 shards of 7 runs would leave shards without a run"},
        {"--sample 'KPii=1:3' --runs 1 --shard 2/2", "--shard 2/2: 2 shards of 1 run would leave shards without a run"},
        {"--design points.csv --shard 3/3", "--shard 3/3: 3 shards of 2 runs would leave shards without a run"},
    };
    for (const Case& c : cases) {
        const ProgramResult run = folder.Run("--csv - " + c.options);
        EXPECT_EQ(run.status, 1) << c.options;
        EXPECT_EQ(run.errors, "ethnosim: " + c.error + " (N is at most the runs)\n") << c.options;
        EXPECT_EQ(run.output, "") << c.options;
    }
}

}  // namespace
