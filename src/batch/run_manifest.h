#pragma once
// The manifest of a batch run (--manifest FILE.json): what makes its CSV again. The
// program and its version, the arguments as given, the constants file and the SHA-256 of
// its bytes as read, the time span and --every, the levels of --bands (only when given),
// the outputs of --sobol with N and the bootstrap's resamples (only when given), the
// design (the grid's axes; a sample's ranges, runs, seed and kind; a Sobol' design's
// ranges, runs and seed; or the design file and its SHA-256), the shard, and the runs written. A JSON object, written
// whole (platform/files/whole_file.h) once the CSV is complete; never over the constants file, the CSV (standard output
// too, when the CSV goes there), the design file or the data file. With --payoff, the data
// file, its SHA-256 and the weights of its columns as the payoff took them. With --fit, those
// of its data and the fit: the free entries and their boxes, the seed, the evaluations
// allowed and made, the payoffs at the start and at the fitted values, which it names.
// With --mcmc, the chain's steps, walkers, seed, sigma (and whether it was the fit's),
// burn-in, runs, the chain's file and the runs of its posterior bands.

#include <cstdint>
#include <string>
#include <vector>

#include "batch/chain_runs.h"
#include "batch/constant_fit.h"
#include "batch/csv_request.h"
#include "batch/payoff.h"
#include "batch/run_design.h"
#include "batch/run_shard.h"

// A constant changed on the screen since its file was read: the entry as --set names it.
struct ManifestChange {
    std::string entry;  // "KPii[1]", "KPw[1,2]", "Nn"
    double value = 0;
};

struct ManifestFacts {
    std::string constantsFile;           // as found
    std::string constantsSha256;         // of its bytes
    const RunDesign* design = nullptr;   // nullptr: a single run
    const PayoffData* payoff = nullptr;  // --payoff's data and weights; nullptr: none
    const FitResult* fit = nullptr;      // --fit's result; nullptr: no fit
    const ChainRun* chain = nullptr;     // --mcmc's chain; nullptr: none
    RunRange runs;                       // of the CSV, from 0
    uint64_t runsWritten = 0;
    std::vector<ManifestChange> changes;  // written as "changes" where there are any (a run the screen wrote)
};

// The same name, or two names of one file (a link, another path through the folders).
bool SameOutputTarget(const std::string& a, const std::string& b);
// False with a message when the manifest would write the constants file, the CSV (a file
// by its name or another name of it; standard output, when the CSV goes there) or the
// design file or the data file.
bool CheckManifestTarget(const CsvExport& request, std::string& error);
// False with a message when the CSV would be written over a file the batch reads: the
// design file or the data file (by its name or another name of it).
bool CheckCsvTarget(const CsvExport& request, std::string& error);
// False with a message when --chain would write the constants file, the data file, the
// CSV, the manifest or --fit-out's file (by its name or another name of it).
bool CheckChainTarget(const CsvExport& request, std::string& error);
// The digest of the model's file as it is now; false with the message when it cannot be read.
bool ConstantsFileDigest(const ModelLocation& model, ManifestFacts& facts, std::string& error);
std::string ManifestText(const CsvExport& request, const ManifestFacts& facts);  // the JSON, ending in a line break
bool WriteManifest(const std::string& path, const std::string& text, std::string& error);  // whole, or nothing
