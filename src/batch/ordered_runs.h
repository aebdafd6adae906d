#pragma once
// Runs 0..R-1 made on worker threads and handed to the calling thread in run order.
//
// Each run is made into a block (its rows, how it ended) on one of the worker threads,
// and the calling thread receives the blocks strictly in run order, so what it writes
// is the same for any number of workers. The blocks come from a fixed pool and are used
// again, buffers and all: memory does not grow with the number of workers.
//
// A worker takes a free block first and only then the next run number, from one counter.
// So every run handed out holds a block, the runs in flight are always the contiguous
// range next..next+B-1 of the pool's B blocks, and the run the calling thread waits for
// is always being made or made: the pool can be any size from 1 without a deadlock.
//
// A run that fails (its produce throws or marks the block failed) stops the handing out;
// the runs before it are still delivered, then every thread is joined and the failure is
// returned. A program that ends through EndProgram while runs are going on (a failed
// write in deliver) first stops and joins the workers, in an end action.

#include <cstdint>
#include <functional>
#include <string>

#include "batch/csv_rows.h"

constexpr uint32_t MaxRunWorkers = 1024;  // worker threads of one MakeRunsInOrder
// progress is called at least this often while waiting: often enough for a stop checked
// there (Ctrl-C in the Python module) to be answered at once
constexpr int RunProgressPeriodMs = 50;

struct RunBlock {
    uint64_t run = 0;     // 0-based; set before produce
    uint32_t slot = 0;    // the block's place in the pool, 0..blocks-1: state kept per slot
                          // is used by one run at a time and is bounded by the pool, not the workers
    CsvText text;         // emptied before produce; its room is kept from run to run
    RunEnd end;           // how the run ended, as produce says
    bool failed = false;  // the run could not be made; `failure` says why
    std::string failure;
};

struct OrderedRuns {
    uint64_t runs = 0;     // runs 0..runs-1
    uint32_t workers = 1;  // threads, 1..MaxRunWorkers; no more are started than there are runs
    uint32_t blocks = 1;   // the pool, at least 1: blocks made or being made ahead of the output
    // Room made in every block on the calling thread before the threads start: the bytes
    // a run is expected to take. A run that needs more grows its block; with no room made,
    // every block grows from nothing on the worker that first uses it, by doubling.
    size_t blockBytes = 0;
    // Makes run block.run into the block, on worker thread `worker` (0..workers-1): one call
    // at a time for each worker, so per-worker state indexed by `worker` needs no lock. It
    // fails by throwing or by setting block.failed. It must not end the program.
    std::function<void(uint32_t worker, uint64_t run, RunBlock& block)> produce;
    // Takes a made block on the calling thread, runs 0, 1, 2, ... in order.
    std::function<void(RunBlock& block)> deliver;
    // On the calling thread, with the runs made so far: after each delivered block, and at
    // least every RunProgressPeriodMs while it waits. May be empty.
    std::function<void(uint64_t runsMade)> progress;
};

struct RunsEnd {
    bool failed = false;  // a run failed, or the worker threads could not be started
    uint64_t run = 0;     // the run that failed (0-based); every run before it was delivered
    std::string message;  // the run's failure, or why the threads could not start or were stopped
};

// The pool for `workers` threads on `cores` processors: a block for every worker that
// can run at once and a few spare, so a worker that finishes early need not wait.
uint32_t RunBlocksFor(uint32_t workers, uint32_t cores);
// Makes every run and delivers it in order; returns once all are delivered or one failed.
RunsEnd MakeRunsInOrder(const OrderedRuns& request);
