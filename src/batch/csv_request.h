#pragma once
// What a batch run (--csv) is asked to do, as the command line gives it: read once, and
// handed as it is to the single run and to the sweep.

#include <cstdint>
#include <string>
#include <vector>

#include "batch/band_levels.h"
#include "batch/payoff.h"
#include "batch/run_design.h"
#include "batch/run_shard.h"
#include "batch/sobol_outputs.h"
#include "constants/constant_settings.h"
#include "constants/constant_sweep.h"
#include "constants/model_location.h"
#include "simulation/simulation_run.h"

struct CsvExport {
    std::string path;                       // the CSV file, "-" for standard output
    ModelLocation model;                    // the model's file: New_Mod.cf here, or --model's
    uint16_t timeScale = StartTimeScale;    // the span of every run
    uint32_t every = 1;                     // every Nth step's row, with the first and the last
    std::vector<ConstantSetting> settings;  // read after the file, in order
    std::vector<SweepAxis> sweeps;          // none: one run; the first varies slowest
    uint32_t jobs = 0;                      // workers of a sweep; 0: one per core
    std::vector<SweepAxis> samples;         // --sample ranges: a sampled design instead of a grid
    uint64_t sampleRuns = 0;                // --runs N of the sample
    uint64_t seed = DefaultDesignSeed;      // --seed S of the sample
    bool latinHypercube = false;            // --lhs
    std::string designFile;                 // --design FILE: the points of the runs (empty: none)
    bool sharded = false;                   // --shard given
    RunShard shard;                         // --shard K/N
    std::vector<BandLevel> bands;           // --bands P,...: the percentiles of the runs instead of their rows
    std::vector<SobolOutput> sobol;         // --sobol OUTPUT...: the sensitivity indices instead of the rows
    std::string dataFile;                   // --data FILE: the observations of --payoff (empty: none)
    bool payoff = false;                    // --payoff: each run's payoff instead of its rows
    std::vector<PayoffWeight> weights;      // --weight COLUMN=W, in the order given
    uint64_t mcmcSteps = 0;                 // --mcmc STEPS after the fit: a chain of the posterior (0: none)
    uint32_t walkers = 0;                   // --walkers N of the chain (0: DefaultWalkers)
    double sigma = 0;                       // --sigma S of its likelihood (0: the maximum-likelihood one at the fit)
    bool burnInGiven = false;               // --burn-in given
    uint64_t burnIn = 0;                    // --burn-in N: the steps the summary leaves out (default half)
    std::string chainPath;                  // --chain FILE: the chain's CSV (empty: none)
    std::string manifestPath;               // --manifest FILE (empty: none)
    bool fit = false;                       // --fit: the free entries fitted to the data (path empty: no CSV)
    std::vector<SweepAxis> free;            // --free KEY[E]=FROM:TO: the entries fitted and their boxes
    std::string fitOut;                     // --fit-out FILE: the model with the fitted values (empty: none)
    uint64_t maxEvaluations = 0;            // --max-evaluations N; 0: the fit's default
    std::vector<std::string> arguments;     // the command line after the program's name, for the manifest
};
