#pragma once
// How sure the fit is (--mcmc STEPS after the fit): the chain of the free entries'
// posterior (ensemble_chain.h) from the fitted point, then
//  - on the console, a line of the chain (walkers, steps, burn-in, sigma, runs, seconds)
//    and a table, a row per entry: the acceptance, R-hat, the effective sample size and
//    the 2.5/50/97.5 % quantiles of the steps after the burn-in (chain_summary.h); on
//    standard output, or on standard error when the CSV goes there;
//  - the chain as CSV, a row per walker and step, walker by walker (both from 1):
//      walker,step,KEY[E]...,loglik
//    the numbers in the shortest form that reads back, to --chain FILE, or to the CSV
//    without --bands;
//  - with --bands P,..., the CSV gets the posterior bands: those of --bands (run_bands.h)
//    over the runs of the chain's last PosteriorBandRuns positions, at most the draws
//    after the burn-in (PosteriorDesign).

#include <cstdint>
#include <span>
#include <string>

#include "batch/chain_summary.h"
#include "batch/csv_request.h"
#include "batch/ensemble_chain.h"
#include "batch/payoff_points.h"
#include "model/model_data.h"

constexpr uint64_t PosteriorBandRuns = 1000;

struct ChainRun {
    Chain chain;
    ChainSummary summary;
    double sigma = 0;          // of the likelihood
    bool sigmaFitted = false;  // the maximum-likelihood sigma at the fit, not --sigma's
    double seconds = 0;        // the chain's, wall clock
};

// What a chain is asked for: by the command line's --mcmc, --walkers, --sigma, --seed,
// --burn-in, or by the Python module's mcmc().
struct ChainRequest {
    uint64_t steps = 0;
    uint32_t walkers = 0;  // 0: DefaultWalkers
    double sigma = 0;      // 0: the maximum-likelihood sigma at the fit
    uint64_t seed = DefaultDesignSeed;
    uint64_t burnIn = 0;
};

ChainRequest ChainRequestOf(const CsvExport& request);  // the burn-in --burn-in's, or half the steps
// False with the message when the walkers are odd or under 4, or the chain would hold
// more than MaxChainValues numbers.
bool CheckChainSize(uint64_t steps, uint32_t walkers, size_t entries, std::string& error);
// The chain of the payoffs' entries from the fitted point whose payoff is `fittedPayoff`,
// and its summary; false with the message when the likelihood has no sigma (a payoff at
// the fit of 0 or inf, and no --sigma).
bool MakeChainRun(const ChainRequest& request, PayoffPoints& payoffs, std::span<const double> fitted,
                  double fittedPayoff, ChainRun& run, std::string& error, const ChainWatch& watch = {});
std::string ChainCsvText(const Chain& chain);       // "walker,step,KEY[E]...,loglik" and its rows
std::string ChainConsoleText(const ChainRun& run);  // the line and the table
// The table on the console, the chain to --chain FILE, the CSV (with --csv: the bands or
// the chain), each written whole; the exit status: 0, or 1 after a refusal or a band run
// that overflowed.
int WriteChainRun(const CsvExport& request, const Model& base, const ChainRun& run);
