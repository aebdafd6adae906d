#pragma once
// M in the Constants window: how sure the values in force (a fit's, after F) are. A short
// chain of the marked entries' posterior (batch/ensemble_chain.h) from those values, each
// entry's prior uniform on its range: ChainSteps steps of the default walkers, seed 1,
// the likelihood's sigma its best at the start (sqrt(payoff / observed values)), as the
// command line's --fit --mcmc 200 --seed 1 draws it from a fitted point. The runs of its
// last positions after the burn-in (half the steps), at most PosteriorBandRuns, become the
// bands' runs (uncertainty.h: SetPosteriorBands) in place of the hypercube's.

#include <cstddef>
#include <cstdint>
#include <string>

#include "batch/chain_runs.h"
#include "batch/ensemble_chain.h"
#include "commands/program_state.h"

constexpr uint64_t ChainSteps = 200;
constexpr uint64_t ChainSeed = DefaultDesignSeed;  // as --seed 1

// The chain of the program's marks, `watch` told of its progress, and its posterior set
// as the bands' runs; false, with the note that says why, where F would refuse
// (uncertain_fit.h: TakeFitInputs), where the payoff at the start gives no sigma, where
// the chain was stopped before its burn-in ended, or without the memory for it.
bool RunPosteriorChain(ProgramState& program, const ChainWatch& watch, ChainRun& run, std::string& note);
// "Chain of 2 entries: step 120 of 200, 1936 evaluations"
std::string ChainProgressText(size_t entries, const ChainProgress& progress);
// "Chain of 200 steps: posterior bands of 1000 samples", or "Chain stopped by Esc at
// step 150: posterior bands of 800 samples"
std::string ChainOutcomeText(const ChainRun& run);
