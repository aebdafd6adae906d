#pragma once
// The CSV of a batch of runs as `ethnosim --csv -` writes it, into memory: the runs of a
// grid (--sweep), a sample (--sample) or a design file (--design), all of them or one
// shard's (--shard K/N, the header in shard 1 alone), made by the program's own sweep
// (batch/csv_sweep.h). The options are read by the program's own command line, so
// they are checked and refused in its words. What the sweep has to say (a run that
// overflows, runs that could not be made) is gathered for the caller, the process's
// standard error left alone. The CSV grows no further than the machine's memory: a
// batch that outgrows it stops there, its bytes let go. Nothing here touches the
// interpreter: the module calls MakeSweepText with the interpreter lock released.

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/csv_request.h"
#include "model/model_data.h"

struct BatchOfRuns {
    CsvExport request;  // the options as the command line reads them (the path "-")
    RunDesign design;   // the runs of the whole design
    RunRange range;     // the shard's runs, or all of them
};

// Reads the options that would follow `--csv -` on the command line (--sweep, --sample,
// --runs, --seed, --lhs, --design, --shard, ...) and makes their design, checked against
// the model's constants as --csv checks it; false with the program's message when the
// options do not fit, or name no runs.
bool ReadBatchOfRuns(const std::vector<std::string>& options, const ModelConstants& constants, BatchOfRuns& batch,
                     std::string& error);

struct FreeBytes {
    void operator()(char* bytes) const { std::free(bytes); }
};

struct SweepText {
    std::unique_ptr<char, FreeBytes> bytes;  // the CSV, the header first (shard 1 or all)
    size_t size = 0;
    std::vector<std::string> overflows;  // "Overflow at t = X in run R", in run order
    std::string failure;                 // why the runs stopped before the end; empty when none did
    bool outOfMemory = false;            // the failure: the CSV or a run's rows found no memory
};

// The CSV of the batch for `model`. `check` is called on the calling thread while the
// runs go on (at least every 50 ms) and stops them by throwing; the exception goes on to
// the caller. Calls from several threads go on side by side.
SweepText MakeSweepText(const BatchOfRuns& batch, const Model& model, const std::function<void()>& check);
