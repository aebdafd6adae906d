#pragma once
// A shard of a batch (--shard K/N): the K-th of N slices of the design's R runs, runs
// numbered from 1 in the whole design. Slice k holds runs floor((k - 1) R / N) + 1 ..
// floor(k R / N), so the slices are as equal as whole runs make them, in run order, and
// together hold every run once: the shards' outputs, the header in shard 1 alone, joined
// in order are the output of the whole design.

#include <cstdint>
#include <string>
#include <string_view>

struct RunShard {
    uint64_t index = 1;  // K, 1..N
    uint64_t count = 1;  // N
};

struct RunRange {
    uint64_t first = 0;  // the first run, from 0
    uint64_t end = 0;    // one past the last
};

// Reads K/N (whole numbers, 1 <= K <= N); false with a message naming the option.
bool ParseRunShard(std::string_view text, RunShard& shard, std::string& error);
// False with a message when N exceeds the runs, which would leave a shard without a run.
bool CheckShardOfRuns(RunShard shard, uint64_t runs, std::string& error);
RunRange ShardRuns(RunShard shard, uint64_t runs);  // the runs of the shard, of `runs` in all
