#pragma once
// ethnosim.fit(): the fit of free entries to observations (batch/constant_fit.h) made with
// the interpreter lock released, Ctrl-C stopping it, and its result as ethnosim.FitResult.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

#include "batch/constant_fit.h"
#include "batch/payoff.h"
#include "constants/constant_sweep.h"
#include "model/model_data.h"

// A fit and the names of its entries, as FitResult shows it to Python.
struct PythonFit {
    std::vector<std::string> names;  // the entries, as --free names them
    FitResult result;
};

// The class FitResult: values, start, payoff, start_payoff, evaluations, seconds, history.
void AddFitResultClass(pybind11::module_& module);
// The fit of `free` (their boxes from..to) in runs of `model` over `timeScale` on `jobs`
// threads, as --fit makes it; a KeyboardInterrupt stops it (CallStopped).
PythonFit FitInPython(const Model& model, const PayoffData& data, const std::vector<SweepAxis>& free,
                      const FitSettings& settings, uint16_t timeScale, uint32_t jobs);
