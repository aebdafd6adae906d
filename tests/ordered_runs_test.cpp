// Runs made on worker threads and delivered in run order: every run once, in order, for
// any number of workers and any pool; never more blocks alive than the pool, each slot
// and each worker making one run at a time; a failed
// run stops the handing out and is named; progress is called while the calling thread
// waits; a program that ends in deliver joins the workers first.
#include "batch/ordered_runs.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors/runtime_error.h"

namespace {

// A run of the synthetic producer: its line, after a short random sleep so that the
// workers finish out of order.
void MakeLine(uint64_t run, RunBlock& block, std::minstd_rand& random) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
    AppendText(block.text, "run " + std::to_string(run) + "\n");
}

std::string Lines(uint64_t from, uint64_t to) {
    std::string text;
    for (uint64_t run = from; run < to; ++run) text += "run " + std::to_string(run) + "\n";
    return text;
}

TEST(OrderedRunsTest, EveryRunOnceInRunOrderWithNoMoreBlocksAliveThanThePool) {
    struct Case {
        uint32_t workers;
        uint64_t runs;
        uint32_t blocks;
        size_t blockBytes;  // room made in each block before the runs
    };
    const Case cases[] = {
        {1, 40, 2, 0},
        {2, 40, RunBlocksFor(2, 15), 0},
        {7, 100, 3, 4096},
        {64, 300, 1, 0},
        {64, 300, RunBlocksFor(64, 15), 0},
        {1000, 2000, RunBlocksFor(1000, 15), 64},
        {8, 3, 8, 0},
        {1000, 5, 2, 0},
        {4, 1, 1, 0},
    };
    const std::thread::id caller = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE("workers " + std::to_string(c.workers) + ", runs " + std::to_string(c.runs) + ", blocks " +
                     std::to_string(c.blocks));
        const uint32_t workersStarted = static_cast<uint32_t>(std::min<uint64_t>(c.workers, c.runs));
        std::vector<std::minstd_rand> randoms(workersStarted);
        for (uint32_t worker = 0; worker < workersStarted; ++worker) randoms[worker].seed(worker + 1);
        const uint32_t poolSize = static_cast<uint32_t>(std::min<uint64_t>(c.blocks, c.runs));
        std::unique_ptr<std::atomic<bool>[]> busy(new std::atomic<bool>[workersStarted]());
        std::unique_ptr<std::atomic<bool>[]> slotBusy(new std::atomic<bool>[poolSize]());
        std::mutex lock;
        std::set<const RunBlock*> blocksSeen;
        uint64_t inFlight = 0, mostInFlight = 0;  // from the start of produce to the end of deliver
        bool sharedWorker = false, sharedSlot = false, roomMissing = false, onCaller = false;
        std::atomic<bool> offCaller{false};
        std::string delivered;
        uint64_t lastProgress = 0;
        bool progressBackwards = false;

        OrderedRuns request;
        request.runs = c.runs;
        request.workers = c.workers;
        request.blocks = c.blocks;
        request.blockBytes = c.blockBytes;
        request.produce = [&](uint32_t worker, uint64_t run, RunBlock& block) {
            const bool shared = worker >= workersStarted || busy[worker].exchange(true);
            const bool slotShared = block.slot >= poolSize || slotBusy[block.slot].exchange(true);
            {
                std::lock_guard<std::mutex> hold(lock);
                if (shared) sharedWorker = true;
                if (slotShared) sharedSlot = true;
                if (block.text.room.size() < c.blockBytes) roomMissing = true;
                blocksSeen.insert(&block);
                mostInFlight = std::max(mostInFlight, ++inFlight);
                if (std::this_thread::get_id() == caller) onCaller = true;
            }
            if (shared || slotShared) return;
            MakeLine(run, block, randoms[worker]);
            busy[worker] = false;
            slotBusy[block.slot] = false;
        };
        request.deliver = [&](RunBlock& block) {
            if (std::this_thread::get_id() != caller) offCaller = true;
            delivered.append(block.text.room.data(), block.text.size);
            std::lock_guard<std::mutex> hold(lock);
            --inFlight;
        };
        request.progress = [&](uint64_t runsMade) {
            if (std::this_thread::get_id() != caller) offCaller = true;
            if (runsMade < lastProgress || runsMade > c.runs) progressBackwards = true;
            lastProgress = runsMade;
        };
        const RunsEnd end = MakeRunsInOrder(request);
        EXPECT_FALSE(end.failed) << end.message;
        EXPECT_TRUE(delivered == Lines(0, c.runs));
        EXPECT_LE(blocksSeen.size(), c.blocks);
        EXPECT_LE(mostInFlight, c.blocks);
        EXPECT_FALSE(sharedWorker) << "two runs at once on one worker, or a worker number beyond the threads";
        EXPECT_FALSE(sharedSlot) << "two runs at once in one slot, or a slot beyond the pool";
        EXPECT_FALSE(roomMissing) << "a block without the room asked for";
        EXPECT_FALSE(onCaller) << "a run made on the calling thread";
        EXPECT_FALSE(offCaller) << "deliver or progress called on a worker thread";
        EXPECT_FALSE(progressBackwards);
        EXPECT_EQ(lastProgress, c.runs);
    }
}

TEST(OrderedRunsTest, FailedRunStopsTheHandingOutAndIsNamedAfterTheRunsBeforeIt) {
    struct Case {
        bool throws;  // else the block is marked failed
        std::set<uint64_t> failing;
        uint64_t named;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {true, {37}, 37, "run 37 is bad"},
        {false, {37}, 37, "run 37 is bad"},
        {false, {40, 37}, 37, "run 37 is bad"},
        {true, {0}, 0, "run 0 is bad"},
        {false, {199}, 199, "run 199 is bad"},
    };
    // clang-format on
    constexpr uint64_t Runs = 200;
    constexpr uint32_t Blocks = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE("run " + std::to_string(c.named) + (c.throws ? ", thrown" : ", marked"));
        std::vector<std::minstd_rand> randoms(8);
        std::mutex lock;
        uint64_t made = 0, lastMade = 0;
        std::string delivered;
        OrderedRuns request;
        request.runs = Runs;
        request.workers = 8;
        request.blocks = Blocks;
        request.produce = [&](uint32_t worker, uint64_t run, RunBlock& block) {
            {
                std::lock_guard<std::mutex> hold(lock);
                ++made;
                lastMade = std::max(lastMade, run);
            }
            MakeLine(run, block, randoms[worker]);
            if (c.failing.count(run) == 0) return;
            const std::string why = "run " + std::to_string(run) + " is bad";
            if (c.throws) throw std::runtime_error(why);
            block.failed = true;
            block.failure = why;
        };
        request.deliver = [&](RunBlock& block) { delivered.append(block.text.room.data(), block.text.size); };
        const RunsEnd end = MakeRunsInOrder(request);
        EXPECT_TRUE(end.failed);
        EXPECT_EQ(end.run, c.named);
        EXPECT_EQ(end.message, c.message);
        EXPECT_TRUE(delivered == Lines(0, c.named));
        // Runs are handed out no further than a pool ahead of the output.
        EXPECT_LT(lastMade, c.named + Blocks);
        if (c.named + Blocks < Runs) {
            EXPECT_LT(made, Runs);
        }
    }
}

// Run 0 is made only once progress has been called twice; nothing is delivered before
// run 0, so those calls come while the calling thread waits for it.
TEST(OrderedRunsTest, ProgressIsCalledWhileTheCallingThreadWaits) {
    std::atomic<int> calls{0};
    bool waitedInVain = false;
    OrderedRuns request;
    request.runs = 3;
    request.workers = 2;
    request.blocks = 2;
    request.produce = [&](uint32_t, uint64_t run, RunBlock& block) {
        for (int i = 0; run == 0 && calls < 2; ++i) {
            // The program would poll for ever without the calls; 10 s means they never come.
            if (i == 10'000) {
                waitedInVain = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        AppendText(block.text, "x");
    };
    request.deliver = [](RunBlock&) {};
    request.progress = [&](uint64_t) { ++calls; };
    EXPECT_FALSE(MakeRunsInOrder(request).failed);
    EXPECT_FALSE(waitedInVain);
    EXPECT_GE(calls, 2);
}

size_t ThreadsOfThisProcess() {
    size_t threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++threads;
    return threads;
}

size_t ThreadsBeforeTheRuns = 0;

// At exit, after the program's end actions: the workers must be gone by then.
void CheckNoWorkerIsLeft() {
    if (ThreadsOfThisProcess() != ThreadsBeforeTheRuns) {
        std::fprintf(stderr, "worker threads still alive at exit\n");
        _exit(9);
    }
}

// A write that fails in deliver ends the program with EndProgram while the workers are
// in the middle of their runs: they are joined before exit, and nothing crashes.
TEST(OrderedRunsTest, ProgramEndedFromDeliverJoinsTheWorkersFirst) {
    auto sweepThatEnds = [] {
        ThreadsBeforeTheRuns = ThreadsOfThisProcess();
        std::atexit(CheckNoWorkerIsLeft);
        OrderedRuns request;
        request.runs = 1000;
        request.workers = 8;
        request.blocks = 12;
        request.produce = [](uint32_t, uint64_t, RunBlock& block) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            AppendText(block.text, "x");
        };
        request.deliver = [](RunBlock& block) {
            if (block.run == 20) EndProgram(3);
        };
        MakeRunsInOrder(request);
    };
    EXPECT_EXIT(sweepThatEnds(), ::testing::ExitedWithCode(3), "^$");
}

}  // namespace
