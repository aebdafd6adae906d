#pragma once
// The fit the benchmarks time: 3 entries of the bundled model (KPm[1], KPo[1], KPm[2])
// and 100 observations of P1, S1, P2 and S2 at t = 12, 24, ..., 1200, made from a run
// of the bundled model with those entries moved by +20 %, +20 % and -10 %.

#include <string>
#include <vector>

#include "batch/payoff.h"
#include "constants/constant_sweep.h"
#include "model/model_data.h"

struct FitFixture {
    Model model;                     // the bundled model
    std::vector<SweepAxis> entries;  // the free entries and their boxes, as --free gives them
    std::vector<std::string> free;   // their --free texts
    std::vector<double> start;       // their values in the model
    std::string observations;        // the data file's text
    PayoffData data;                 // read from it
};

FitFixture MakeFitFixture();
