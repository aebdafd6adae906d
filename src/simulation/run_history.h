#pragma once
// The history of a run: t and every variable of every ethnos 1..m at t = 0 and after
// each step, as the CSV rows of `--every 1` hold them. The plot keeps the history of its
// run so that the values under the cursor, a pinned run and the phase plot read the
// run's own numbers, not pixels read back.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/model_data.h"

struct RunHistory {
    uint16_t TimeScale = 0;      // the span of the run
    uint8_t EthnosSelector = 1;  // the ethnos plotted (0: all of them)
    int m = 0;                   // ethnoses in the run
    double Nn = 0, n0 = 0;       // the reference of the Pass. intensity
    std::vector<double> Times;   // t of every row
    std::vector<double> Values;  // P..L of ethnos 1, ..., of ethnos m, row by row (7 m a row)
};

// An empty history for a run of `model` over `timeScale`, plotting `ethnosSelector`.
RunHistory StartRunHistory(const Model& model, uint16_t timeScale, uint8_t ethnosSelector);
void AppendRunHistory(RunHistory& history, const Model& model);  // the working state as a row
size_t RowCount(const RunHistory& history);
// Variable 1..7 of ethnos 1..m in `row`, or the Pass. intensity (variable 8),
// (P + S + M) / (Nn t + n0). `value` is left alone and false returned where the intensity
// has no value (the reference 0, or the quotient not finite), as the CSV leaves it empty.
bool HistoryValue(const RunHistory& history, size_t row, int variable, int ethnos, double& value);
// The row whose t is the latest at or before `t` (row 0 before the run's start).
size_t RowAtTime(const RunHistory& history, double t);
// A whole run of `model` from its initial values (no drawing): its history. The model's
// working state is left at the run's end.
RunHistory RecordWholeRun(Model& model, uint16_t timeScale, uint8_t ethnosSelector);
