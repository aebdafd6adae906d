#include "batch/ordered_runs.h"

// [SECTION] records: the runs going on
// [SECTION] the end action: workers stopped before the program ends
// [SECTION] workers
// [SECTION] the calling thread

#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/errors/runtime_error.h"

namespace {

constexpr uint32_t MinSpareBlocks = 1;  // beyond the workers that can run at once
constexpr uint32_t SpareBlocksPer = 4;  // and one more for every this many of them

// [SECTION] records

// One MakeRunsInOrder going on. Everything below `lock` is guarded by it.
struct RunsInFlight {
    const OrderedRuns* request = nullptr;
    std::vector<RunBlock> pool;  // the blocks, never moved while the threads run
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable blockFreed;  // a worker waits here for a free block
    std::condition_variable nextMade;    // the calling thread waits here for run `nextToDeliver`
    std::vector<RunBlock*> freeBlocks;
    std::vector<RunBlock*> made;  // made[run % pool size]: the finished block of that run
    uint64_t nextRun = 0;         // the next run to hand out
    uint64_t nextToDeliver = 0;
    uint64_t runsMade = 0;
    bool handingOut = true;  // false after a failure or a stop: no more runs start
    bool stopping = false;   // the workers leave as soon as they can
};

// The runs going on in this program, for the end action.
struct OrderedRunsState {
    std::mutex lock;
    std::vector<RunsInFlight*> going;
    bool endActionRegistered = false;
};

OrderedRunsState Ordered;

// [SECTION] the end action

// Stops the handing out, wakes every waiting worker and joins each thread: a worker in
// the middle of a run finishes that run first. Called more than once, it joins nothing twice.
void StopAndJoin(RunsInFlight& flight) {
    {
        std::lock_guard<std::mutex> hold(flight.lock);
        flight.handingOut = false;
        flight.stopping = true;
    }
    flight.blockFreed.notify_all();
    flight.nextMade.notify_all();
    for (std::thread& thread : flight.threads) {
        // A worker that ends the program (which it must not) cannot join itself.
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    }
}

// exit() with worker threads alive would tear the program's objects down under them,
// and a joinable std::thread destroyed then ends the program in std::terminate.
void StopAllRuns() {
    std::lock_guard<std::mutex> hold(Ordered.lock);
    for (RunsInFlight* flight : Ordered.going) StopAndJoin(*flight);
}

// Joins the threads on every way out of MakeRunsInOrder, an exception from deliver too.
struct GoingRuns {
    explicit GoingRuns(RunsInFlight& flight) : flight(flight) {
        std::lock_guard<std::mutex> hold(Ordered.lock);
        if (!Ordered.endActionRegistered) AtProgramEnd(StopAllRuns);
        Ordered.endActionRegistered = true;
        Ordered.going.push_back(&flight);
    }
    ~GoingRuns() {
        StopAndJoin(flight);
        std::lock_guard<std::mutex> hold(Ordered.lock);
        std::erase(Ordered.going, &flight);
    }
    GoingRuns(const GoingRuns&) = delete;
    GoingRuns& operator=(const GoingRuns&) = delete;
    RunsInFlight& flight;
};

// [SECTION] workers

void MakeRun(const OrderedRuns& request, uint32_t worker, RunBlock& block) {
    block.text.size = 0;
    block.end = RunEnd{};
    block.failed = false;
    block.failure.clear();
    try {
        request.produce(worker, block.run, block);
        if (block.failed && block.failure.empty()) block.failure = "the run failed";
    } catch (const std::exception& error) {
        block.failed = true;
        block.failure = error.what();
    } catch (...) {
        block.failed = true;
        block.failure = "the run failed with an exception that is not a std::exception";
    }
}

// Takes a free block, then the next run, makes it and leaves the block for the calling
// thread; until there are no more runs or the runs stop.
void WorkerMain(RunsInFlight& flight, uint32_t worker) {
    const size_t poolSize = flight.pool.size();
    std::unique_lock<std::mutex> hold(flight.lock);
    for (;;) {
        flight.blockFreed.wait(hold, [&] {
            return flight.stopping || !flight.handingOut || flight.nextRun == flight.request->runs ||
                   !flight.freeBlocks.empty();
        });
        if (flight.stopping || !flight.handingOut || flight.nextRun == flight.request->runs) break;
        RunBlock* block = flight.freeBlocks.back();
        flight.freeBlocks.pop_back();
        block->run = flight.nextRun++;
        hold.unlock();

        MakeRun(*flight.request, worker, *block);

        hold.lock();
        if (block->failed) flight.handingOut = false;
        assert(flight.made[block->run % poolSize] == nullptr && "the runs in flight span no more than the pool");
        flight.made[block->run % poolSize] = block;
        ++flight.runsMade;
        if (block->run == flight.nextToDeliver) flight.nextMade.notify_one();
    }
    // The others may be waiting for the runs to end; nothing is left for them to wait for.
    hold.unlock();
    flight.blockFreed.notify_all();
}

// [SECTION] the calling thread

// Starts the threads; false with the reason when one cannot start (those that did stay
// for StopAndJoin).
bool StartWorkers(RunsInFlight& flight, uint32_t workers, std::string& error) {
    flight.threads.reserve(workers);
    for (uint32_t worker = 0; worker < workers; ++worker) {
        try {
            flight.threads.emplace_back(WorkerMain, std::ref(flight), worker);
        } catch (const std::system_error& failure) {
            error = "worker thread " + std::to_string(worker + 1) + " of " + std::to_string(workers) +
                    " cannot be started: " + failure.what();
            return false;
        }
    }
    return true;
}

// Waits for the block of `run`, calling progress while it waits; null when the runs were
// stopped from another thread (the program ends) before that run was made.
RunBlock* WaitForRun(RunsInFlight& flight, uint64_t run) {
    const size_t place = run % flight.pool.size();
    std::unique_lock<std::mutex> hold(flight.lock);
    flight.nextToDeliver = run;
    while (flight.made[place] == nullptr) {
        if (flight.stopping) return nullptr;
        if (flight.nextMade.wait_for(hold, std::chrono::milliseconds(RunProgressPeriodMs)) == std::cv_status::timeout &&
            flight.request->progress && flight.made[place] == nullptr) {
            const uint64_t made = flight.runsMade;
            hold.unlock();
            flight.request->progress(made);
            hold.lock();
        }
    }
    RunBlock* block = flight.made[place];
    assert(block->run == run && "the block in a run's place is that run's");
    flight.made[place] = nullptr;
    return block;
}

void ReturnBlock(RunsInFlight& flight, RunBlock* block) {
    {
        std::lock_guard<std::mutex> hold(flight.lock);
        flight.freeBlocks.push_back(block);
    }
    flight.blockFreed.notify_one();
}

uint64_t RunsMade(RunsInFlight& flight) {
    std::lock_guard<std::mutex> hold(flight.lock);
    return flight.runsMade;
}

}  // namespace

uint32_t RunBlocksFor(uint32_t workers, uint32_t cores) {
    const uint32_t atOnce = std::max(1u, std::min(workers, cores));
    return atOnce + MinSpareBlocks + atOnce / SpareBlocksPer;
}

RunsEnd MakeRunsInOrder(const OrderedRuns& request) {
    assert(request.workers >= 1 && request.workers <= MaxRunWorkers && "workers: 1..MaxRunWorkers");
    assert(request.blocks >= 1 && "the pool needs at least one block");
    assert(request.produce && request.deliver && "produce and deliver are both needed");
    RunsEnd end;
    if (request.runs == 0) return end;
    const auto workers = static_cast<uint32_t>(std::min<uint64_t>(request.workers, request.runs));
    // No more blocks than runs: a block beyond them would never be used.
    const auto blocks = static_cast<size_t>(std::min<uint64_t>(request.blocks, request.runs));

    RunsInFlight flight;
    flight.request = &request;
    flight.pool.resize(blocks);
    flight.made.assign(blocks, nullptr);
    for (size_t slot = 0; slot < blocks; ++slot) {
        RunBlock& block = flight.pool[slot];
        block.slot = static_cast<uint32_t>(slot);
        if (request.blockBytes != 0) MakeRoom(block.text, request.blockBytes);
        flight.freeBlocks.push_back(&block);
    }
    GoingRuns going(flight);
    if (!StartWorkers(flight, workers, end.message)) {
        end.failed = true;
        return end;
    }

    for (uint64_t run = 0; run < request.runs; ++run) {
        RunBlock* block = WaitForRun(flight, run);
        if (block == nullptr) {
            end.failed = true;
            end.run = run;
            end.message = "the runs were stopped: the program is ending";
            return end;
        }
        if (block->failed) {
            end.failed = true;
            end.run = run;
            end.message = block->failure;
            return end;
        }
        request.deliver(*block);
        ReturnBlock(flight, block);
        if (request.progress) request.progress(RunsMade(flight));
    }
    return end;
}
