#pragma once
// The command line. Started without arguments the program runs as a user expects:
// a window, keys from the keyboard, the printer on $ETHNOSIM_PRINTER or /dev/lp0.

#include <cstdint>
#include <string>
#include <vector>

#include "batch/csv_request.h"
#include "batch/payoff.h"
#include "batch/run_design.h"
#include "batch/run_shard.h"
#include "batch/sobol_outputs.h"
#include "constants/constant_settings.h"
#include "constants/constant_sweep.h"
#include "plot/plot_settings.h"
#include "printing/printer_dialect.h"

struct CommandLine {
    bool headless = false;                                  // --headless: no window, the screen exists only in memory
    bool hasKeys = false;                                   // --keys given
    std::string keys;                                       // --keys SCRIPT
    std::string printer;                                    // --printer PATH (empty: the default target)
    PrinterDialect printerDialect = DefaultPrinterDialect;  // --printer-dialect NAME
    bool hasCsv = false;                                    // --csv given
    std::string csvPath;                                    // --csv FILE ("-": standard output)
    uint16_t timeScale = StartTimeScale;    // --time-scale N: the window's first time scale, or the --csv span
    std::vector<ConstantSetting> settings;  // --set KEY=VALUES, in the order given
    std::vector<SweepAxis> sweeps;          // --sweep KEY[E]=FROM:TO:N (--csv), the first varying slowest
    uint32_t jobs = 0;                      // --jobs N: worker threads of a sweep; 0: one per core
    uint32_t every = 1;                     // --every N (--csv): every Nth step's row, the first and the last
    std::vector<SweepAxis> samples;         // --sample KEY[E]=FROM:TO (--csv): the box of a sampled design
    uint64_t sampleRuns = 0;                // --runs N: the points of the sample; 0: not given
    uint64_t seed = DefaultDesignSeed;      // --seed S of the sample
    bool seedGiven = false;                 // --seed given
    bool latinHypercube = false;            // --lhs: the sample as a Latin hypercube
    std::string designFile;                 // --design FILE.csv (--csv): the points of the runs
    bool sharded = false;                   // --shard given
    RunShard shard;                         // --shard K/N (--csv): the K-th of N slices of the runs
    std::vector<BandLevel> bands;           // --bands P,... (--csv): the percentiles of a batch instead of its rows
    std::vector<SobolOutput> sobol;         // --sobol OUTPUT... (--csv): the sensitivity indices of a sample's runs
    std::string dataFile;                   // --data FILE.csv (--csv): observations to compare the runs with
    bool payoff = false;                    // --payoff (--csv): each run's payoff against the data instead of its rows
    std::vector<PayoffWeight> weights;      // --weight COLUMN=W... (--csv): the payoff's weights of columns
    std::string manifest;                   // --manifest FILE.json (--csv): what reproduces the output
    bool fit = false;                       // --fit: the --free entries fitted to --data, a batch without --csv
    std::vector<SweepAxis> free;            // --free KEY[E]=FROM:TO (--fit): the entries fitted, in their boxes
    std::string fitOut;                     // --fit-out FILE (--fit): the model with the fitted values (empty: none)
    uint64_t maxEvaluations = 0;            // --max-evaluations N (--fit); 0: the fit's default
    uint64_t mcmcSteps = 0;                 // --mcmc STEPS (--fit): a chain of the posterior after the fit; 0: none
    uint32_t walkers = 0;                   // --walkers N (--mcmc); 0: the default
    double sigma = 0;                       // --sigma S (--mcmc); 0: the maximum-likelihood sigma at the fit
    bool burnInGiven = false;               // --burn-in given
    uint64_t burnIn = 0;                    // --burn-in N (--mcmc)
    std::string chainPath;                  // --chain FILE.csv (--mcmc): the chain's CSV (empty: none)
    std::vector<std::string> arguments;     // every argument after the program's name, as given
    std::string model;                      // --model FILE (empty: New_Mod.cf of the current directory)
    bool showHelp = false;                  // --help
    bool showVersion = false;               // --version
};

// Reads argv; false with a message (for standard error) when the line is not understood.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);
// What a line with --csv or --fit asks the batch run to do (its file, span, rows, settings,
// design, shard, fit, manifest and the arguments as given).
CsvExport CsvExportOf(const CommandLine& line);
std::string UsageLine();    // "usage: ethnosim [options]" with every option
std::string OptionsHelp();  // --help: the usage line and one line per option
