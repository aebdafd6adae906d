#pragma once
// The payoff of a run against observations (observations.h): the sum over the observed
// values of weight x (run's value - observed)^2, in the order of the times, then of the
// data's columns. The run's value at an observation's time is taken by linear
// interpolation between the two rows around it (the row at t = 0 for an observation at
// 0, a row's own value at its exact time). A column's weight is 1 / the population
// variance of its observed values (the mean of the squared deviations from their mean),
// or 1 where it has a single value or all its values are the same, unless --weight
// COLUMN=W gives it.
//
// The payoff is tallied from a run's rows as the run makes them (every step's row), so
// no history is kept. An observation that the run has no value for (the run overflowed
// before its time, or I has none there) makes the payoff inf.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/observations.h"
#include "model/model_data.h"
#include "simulation/lane_run.h"
#include "simulation/simulation_run.h"

struct PayoffWeight {
    std::string column;  // "P1", as the data's header names it
    double weight = 1;   // 0 or more
};

// "P1=2" as --weight gives it; false with the message for a bad name or number.
bool ParsePayoffWeight(const std::string& text, PayoffWeight& weight, std::string& error);

// The observations with the weight of each of their columns.
struct PayoffData {
    Observations observations;
    std::vector<double> weights;  // one for each of observations.columns
};

// The weights of the data's columns: the variance's, or the given ones; false with the
// message for a given column that the data does not have.
bool MakePayoffData(Observations observations, const std::vector<PayoffWeight>& given, PayoffData& data,
                    std::string& error);

// What a run's rows so far leave of its payoff.
struct PayoffTally {
    size_t nextRow = 0;            // the first observation row whose time no row has reached
    bool started = false;          // a row was tallied
    double previousTime = 0;       // the latest row's t
    std::vector<double> previous;  // its values of the data's columns
    std::vector<double> current;   // room for the next row's
    std::vector<double> between;   // room for the values interpolated between the two
    double sum = 0;
};

// Adds the observations up to the time of `model`'s row (its t and P..L, I from them).
void TallyPayoffRow(const PayoffData& data, const Model& model, PayoffTally& tally);
// The same from lane `lane` of a group's rows (lane_run.h), whose run has `constants`,
// without filling in a model: the same sum to the last bit.
void TallyPayoffLaneRow(const PayoffData& data, const LaneRows& rows, int lane, const ModelConstants& constants,
                        PayoffTally& tally);
// The payoff once the run has ended: inf where an observation lies past its last row.
double PayoffOf(const PayoffData& data, const PayoffTally& tally);
// The payoff of one run of `model` from its initial values over `timeScale`, with how
// the run ended; the model's working state is left as the run left it.
double RunPayoff(const PayoffData& data, Model& model, uint16_t timeScale, RunEnd& end);
