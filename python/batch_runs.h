#pragma once
// Runs of a model made for the module, with the program's own run and rows: one run, or
// a batch of runs (a grid of swept entries, or a list of models of the same m) made as
// --sweep makes them, in groups in the lanes of the vector unit (simulation/lane_run.h)
// on worker threads (batch/ordered_runs.h), and gathered in run order. Nothing here
// touches the interpreter: the module calls it with the interpreter lock released.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "batch/csv_rows.h"
#include "curve_columns.h"
#include "model/model_data.h"
#include "simulation/lane_run.h"

struct SingleRun {
    CurveBlock columns;  // t, P1, ...: the rows --csv writes
    RunEnd end;          // an overflow ends the rows before its step
};

// One run over `timeScale` (1..65535), the run of simulation_run.h step by step, keeping
// every `every`-th step's row as --csv --every does: the rows at t = 0 and at the end always.
SingleRun RunModel(const Model& model, uint16_t timeScale, uint32_t every);

struct BatchRequest {
    uint64_t runs = 0;                      // runs 0..runs-1
    int m = 2;                              // of every run's model
    std::vector<std::string> leadingNames;  // "run", then the swept entries' columns
    // Makes run `run`'s model and its leading values (run + 1, then the swept values), on
    // any worker thread at once: it must only read what it shares.
    std::function<void(uint64_t run, Model& model, std::vector<double>& leading)> makeRun;
    uint16_t timeScale = 1200;
    uint32_t every = 1;
    uint32_t jobs = 1;  // worker threads, 1..MaxSweepJobs
    LaneKind lanes = LaneKind::Scalar;
    // Called on the calling thread while the runs go on, at least every 50 ms: it stops
    // them by throwing, and the exception leaves RunBatch once the workers are joined.
    std::function<void()> check;
};

struct RunOverflow {
    uint64_t run = 0;  // 1-based, as --sweep names it
    double time = 0;   // the end time of the step that overflowed
};

struct BatchResult {
    CurveColumns columns;                // run, the swept entries, t, P1, ...: the rows --sweep writes
    std::vector<RunOverflow> overflows;  // in run order
    bool failed = false;                 // the runs could not be made (no threads, no memory)
    bool outOfMemory = false;            // the failure: a run's rows found no memory
    std::string failure;
};

// The lane kind of a batch, chosen as --sweep chooses it: ETHNOSIM_LANES when it names
// one (false with the reason when the name is unknown or the processor lacks it), else
// the widest the processor offers where the rows of the runs in flight fit the budget,
// else the run's own step.
bool ChooseBatchLanes(const BatchRequest& request, LaneKind& kind, std::string& error);
// The runs, in order; a room for the columns that cannot be had throws std::bad_alloc.
BatchResult RunBatch(const BatchRequest& request);
