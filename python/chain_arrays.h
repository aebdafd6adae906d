#pragma once
// The chain of mcmc() (batch/chain_runs.h) as the module hands it to Python: an object
// whose attributes hold the chain and its summary, the numbers the program writes.

#include <pybind11/pybind11.h>

#include "batch/chain_runs.h"

// chain (walkers x steps x entries), loglik (walkers x steps), entries (their names),
// acceptance, r_hat, ess, autocorrelation_time, quantiles (entries x 3: 2.5, 50, 97.5 %),
// sigma, burn_in, walkers, steps, evaluations: a types.SimpleNamespace.
pybind11::object ChainResultOf(const ChainRun& run);
