#pragma once
// --fit: the --free entries of the model fitted to --data (constant_fit.h) on --jobs
// threads, from the model's own values and --seed;
// the console's table of the fit, and --fit-out, the model's file with the fitted values.

#include <string>
#include <vector>

#include "batch/constant_fit.h"
#include "batch/csv_request.h"
#include "batch/payoff.h"
#include "constants/model_saver.h"
#include "model/model_data.h"
#include "simulation/lane_run.h"

// The lanes of the fit's runs: ETHNOSIM_LANES's, else the widest vector unit, whose
// groups make a round of the searches' points on the fewest threads (on a busy machine
// the scalar step, a run a thread, took a third longer); the payoffs are the same in any
// lanes. False with the message when the variable names no vector unit offered.
bool FitLaneKind(LaneKind& kind, std::string& error);
// False with a message when a --free entry lies beyond the m in force.
bool CheckFreeEntries(const std::vector<SweepAxis>& free, const ModelConstants& constants, std::string& error);
// The fit of the request's free entries of `model` (as the file and --set left it).
FitResult FitFreeEntries(const CsvExport& request, const Model& model, const PayoffData& data, LaneKind kind);
// The fitted values set into `constants`, entry by entry.
void SetFittedValues(const std::vector<SweepAxis>& free, const FitResult& fit, ModelConstants& constants);
// The table of the fit, a line an entry under a heading, then the payoff's line:
//   entry   start  fitted     from   to
//   KPm[1]  0.005  0.0060012  0.003  0.009
//   payoff 41.2 -> 0.8731, 412 evaluations, 0.21 s
std::string FitTableText(const std::vector<SweepAxis>& free, const FitResult& fit);
// False with a message when --fit-out would write the constants file, the data file, the
// CSV or the manifest (by its name or another name of it).
bool CheckFitOutTarget(const CsvExport& request, std::string& error);
// --fit-out: the model's file with the fitted values in place of its own (the Constants
// window's saving, into a file of its own); false with the message.
bool WriteFitOut(const CsvExport& request, const ModelFileStamp& asRead, const ModelConstants& fitted,
                 std::string& error);
