#pragma once
// The scalar outputs of a run that --sobol takes the sensitivity indices of, each a
// statistic of one column of the run's rows (the CSV's columns: P1, S1, ... I1, P2, ...)
// over every row of the run, the row at t = 0 and every step's, whatever --every:
//   end(X)     the value of the last row
//   max(X)     the largest value
//   argmax(X)  t of the first row with the largest value
//   mean(X)    the arithmetic mean of the rows' values, each row weighing the same
// A row where the column has no value (the Pass. intensity I where the CSV leaves it
// empty) is left out of them all; a run where no row has one gives the output no value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_data.h"

enum class SobolStatistic { End, Max, ArgMax, Mean };

struct SobolOutput {
    SobolStatistic statistic = SobolStatistic::End;
    int column = 0;    // 0..7: P S M O T C L, and the Pass. intensity I
    int ethnos = 1;    // 1..8
    std::string name;  // as the CSV names it: "end(P1)"
};

// The statistics of one output over the rows of a run so far.
struct SobolTally {
    double last = 0;
    double largest = 0;
    double largestTime = 0;
    double sum = 0;
    uint64_t rows = 0;  // rows with a value
};

// Reads "end(P1)"; false with a message naming --sobol when it names no statistic or no column.
bool ParseSobolOutput(std::string_view text, SobolOutput& output, std::string& error);
// False with a message when an output names an ethnos beyond `m`.
bool CheckSobolOutputs(const std::vector<SobolOutput>& outputs, int m, std::string& error);
// Adds the row of the model's state as it is now to the tallies, one for each output.
void TallySobolRow(const std::vector<SobolOutput>& outputs, const Model& model, SobolTally* tallies);
double SobolOutputValue(const SobolOutput& output, const SobolTally& tally);  // NaN: no row had a value
