/*
 * Reads a shard from its K/N text, refuses a split with more shards than runs, and works out which
 * runs a shard holds. ShardRuns checks nothing and divides by the count, so it relies on a shard
 * that has passed the two checks, or on the default 1/1, which is the whole design.
 */
#include "batch/run_shard.h"

#include "constants/constant_sweep.h"
#include "constants/number_syntax.h"
#include "text/shown_text.h"

bool ParseRunShard(std::string_view text, RunShard& shard, std::string& error) {
    const size_t slash = text.find('/');
    uint32_t index = 0, count = 0;
    const uint32_t limit = static_cast<uint32_t>(MaxSweepRuns);
    if (slash == std::string_view::npos || !ParseWholeNumber(text.substr(0, slash), limit, index) ||
        !ParseWholeNumber(text.substr(slash + 1), limit, count)) {
        error = "--shard " + QuotedProgramField(text) +
                ": the option is written K/N, the K-th of N shards (--shard 2/8)";
        return false;
    }
    if (count < 1 || count > limit) {
        error = "--shard " + QuotedProgramField(text) + ": N is a whole number from 1 to " + std::to_string(limit);
        return false;
    }
    if (index < 1 || index > count) {
        error = "--shard " + QuotedProgramField(text) + ": K is a whole number from 1 to N = " + std::to_string(count);
        return false;
    }
    shard.index = index;
    shard.count = count;
    return true;
}

bool CheckShardOfRuns(RunShard shard, uint64_t runs, std::string& error) {
    if (shard.count <= runs) return true;
    error = "--shard " + std::to_string(shard.index) + "/" + std::to_string(shard.count) + ": " +
            std::to_string(shard.count) + " shards of " + std::to_string(runs) + (runs == 1 ? " run" : " runs") +
            " would leave shards without a run (N is at most the runs)";
    return false;
}

RunRange ShardRuns(RunShard shard, uint64_t runs) {
    // Multiplying before the division rounds down makes one shard's end the next one's first, so
    // no run is lost or doubled: 10 runs in 3 shards give [0, 3), [3, 6) and [6, 10).
    return {(shard.index - 1) * runs / shard.count, shard.index * runs / shard.count};
}
